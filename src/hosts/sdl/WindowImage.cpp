/*
 * Wraps the pixels of SDL's window surface in an XImage, without copying them, so that rectangles
 * can be put into the window over SDL's own X connection. The graphics context belongs to this
 * object, while the pixels, display and window stay SDL's. The image keeps the address, pitch and
 * size it was built with, so a new surface needs a new find().
 */
#include "hosts/sdl/WindowImage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include <utility>

namespace desktop {

WindowImage WindowImage::find(SDL_Window* window, SDL_Surface* surface) {
    WindowImage found;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !surface || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return found;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(display, xwindow, &attrs) || !attrs.visual) return found;
    // SDL made the surface as an image of the window's visual and depth;
    // this one describes the same bytes.
    XImage* image =
        XCreateImage(display, attrs.visual, static_cast<unsigned>(attrs.depth), ZPixmap, 0,
                     static_cast<char*>(surface->pixels), static_cast<unsigned>(surface->w),
                     static_cast<unsigned>(surface->h), 32, surface->pitch);
    if (!image) return found;
    // The image must step through memory as the surface does: a 32-bit image over a 16-bit surface
    // (2 bytes per pixel) fails both tests and is refused.
    if (image->bits_per_pixel != surface->format->BitsPerPixel &&
        !(image->bits_per_pixel == 32 && surface->format->BytesPerPixel == 4)) {
        // XDestroyImage frees the data pointer too, so it is cleared first.
        image->data = nullptr;
        XDestroyImage(image);
        return found;
    }
    found._display = display;
    found._window = xwindow;
    found._gc = XCreateGC(display, xwindow, 0, nullptr);
    found._image = image;
    return found;
}

WindowImage::~WindowImage() {
    release();
}

WindowImage::WindowImage(WindowImage&& other) noexcept {
    *this = std::move(other);
}

WindowImage& WindowImage::operator=(WindowImage&& other) noexcept {
    if (this != &other) {
        // Frees the image and context held so far; a newly constructed target holds nulls, so
        // nothing happens.
        release();
        _display = std::exchange(other._display, nullptr);
        _window = std::exchange(other._window, 0);
        _gc = std::exchange(other._gc, nullptr);
        _image = std::exchange(other._image, nullptr);
    }
    return *this;
}

void WindowImage::release() {
    if (_image) {
        XImage* image = static_cast<XImage*>(_image);
        image->data = nullptr;  // SDL's
        XDestroyImage(image);
    }
    if (_gc) XFreeGC(static_cast<Display*>(_display), static_cast<GC>(_gc));
    _image = _gc = _display = nullptr;
    _window = 0;
}

void WindowImage::send(int x, int y, int width, int height) {
    if (!_image) return;
    Display* display = static_cast<Display*>(_display);
    // The surface and window share coordinates, so source and destination are the same point.
    XPutImage(display, _window, static_cast<GC>(_gc), static_cast<XImage*>(_image), x, y, x, y,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display);
}

}  // namespace desktop
