#include "hosts/sdl/SubBufferCopy.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstring>
#include <utility>

namespace desktop {

namespace {

// Renderers that draw into main memory: their GLX copy goes through shared
// memory and a round trip, and reading their pixels back costs a memcpy.
bool isSoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// True when the server stores pixels of this depth in 32 bits each.
bool thirtyTwoBitPixels(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    if (!formats) return false;
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
    XFree(formats);
    return found;
}

}  // namespace

SubBufferCopy SubBufferCopy::find(SDL_Window* window) {
    SubBufferCopy found;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return found;
    // Only for a GLX context: SDL may have made an EGL one instead.
    auto currentContext =
        reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto extensions = reinterpret_cast<const char* (*)(Display*, int)>(
        SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<Fn>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!currentContext || !extensions || !copy || !currentContext()) return found;
    Display* display = info.info.x11.display;
    const char* list = extensions(display, DefaultScreen(display));
    if (!list || !std::strstr(list, "GLX_MESA_copy_sub_buffer")) return found;
    found._copy = copy;
    found._display = display;
    found._window = info.info.x11.window;

    // Images only for a visual whose pixels are plain 8-bit red, green and
    // blue in 32 bits; any other keeps the GLX copy. A direct-colour visual
    // (what GLX picks on some servers) is fine: the driver's own copy sends
    // the same pixel values into the same window.
    XWindowAttributes attrs{};
    if (!isSoftwareRenderer() || !XGetWindowAttributes(display, found._window, &attrs) ||
        !attrs.visual)
        return found;
    const Visual* v = attrs.visual;
    if ((v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xff0000 ||
        v->green_mask != 0xff00 || v->blue_mask != 0xff ||
        (attrs.depth != 24 && attrs.depth != 32) || !thirtyTwoBitPixels(display, attrs.depth))
        return found;
    found._gc = XCreateGC(display, found._window, 0, nullptr);
    found._visual = attrs.visual;
    found._depth = attrs.depth;
    int w = 0;
    SDL_GL_GetDrawableSize(window, &w, &found._height);
    return found;
}

SubBufferCopy::~SubBufferCopy() {
    release();
}

SubBufferCopy::SubBufferCopy(SubBufferCopy&& other) noexcept {
    *this = std::move(other);
}

SubBufferCopy& SubBufferCopy::operator=(SubBufferCopy&& other) noexcept {
    if (this == &other) return *this;
    release();
    _copy = std::exchange(other._copy, nullptr);
    _display = std::exchange(other._display, nullptr);
    _window = std::exchange(other._window, 0);
    _gc = std::exchange(other._gc, nullptr);
    _visual = std::exchange(other._visual, nullptr);
    _depth = std::exchange(other._depth, 0);
    _height = std::exchange(other._height, 0);
    _read = std::move(other._read);
    _image = std::move(other._image);
    return *this;
}

void SubBufferCopy::release() {
    if (_gc && _display) XFreeGC(static_cast<Display*>(_display), static_cast<GC>(_gc));
    _gc = nullptr;
}

void SubBufferCopy::copy(int x, int y, int width, int height) {
    if (!_copy || width <= 0 || height <= 0) return;
    if (_gc && static_cast<long>(width) * height <= kMaxImagePixels &&
        sendImage(x, y, width, height))
        return;
    _copy(_display, _window, x, y, width, height);
}

bool SubBufferCopy::sendImage(int x, int y, int width, int height) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (_read.size() < count * 4) _read.resize(count * 4);
    if (_image.size() < count) _image.resize(count);
    while (glGetError() != GL_NO_ERROR) {
    }  // errors of earlier calls are not this read's
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, _read.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows go up from the bottom, X's down from the top; each pixel
    // becomes 0x00RRGGBB in this machine's byte order (the image says which).
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = &_read[static_cast<size_t>(height - 1 - row) * width * 4];
        uint32_t* dst = &_image[static_cast<size_t>(row) * width];
        for (int i = 0; i < width; ++i, src += 4)
            dst[i] = (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | uint32_t(src[2]);
    }
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(_image.data());
    const uint32_t probe = 1;
    uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    image.byte_order = first == 1 ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = _depth;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xff0000;
    image.green_mask = 0xff00;
    image.blue_mask = 0xff;
    if (!XInitImage(&image)) return false;
    auto* display = static_cast<Display*>(_display);
    XPutImage(display, _window, static_cast<GC>(_gc), &image, 0, 0, x, _height - y - height,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Not flushed here: the host's next wait for input sends it, so the
    // server wakes when the game goes to sleep (see DesktopHost::run).
    return true;
}

}  // namespace desktop
