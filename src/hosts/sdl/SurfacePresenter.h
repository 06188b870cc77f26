#pragma once
// Shows pictures drawn on the CPU in a window that has no GL at all: each
// frame's damaged rectangles are copied into SDL's window surface (on X11 a
// shared-memory image the server reads directly) and only those rectangles
// are sent to the screen. The surface keeps what was copied into it, so an
// uncovered window is shown again without redrawing anything.
//
// Small damage on X11 (a twinkle, a moving icon) goes to the server as a
// plain image instead (WindowImage.h): SDL's shared-memory update waits for
// the server's answer, one more wake-up per frame, which on a screen where
// only that moves doubles the wake-ups.
#include <SDL2/SDL_rect.h>

#include <cstdint>
#include <vector>

#include "engine/render/FrameDiff.h"
#include "hosts/sdl/WindowImage.h"

struct SDL_Window;
struct SDL_Surface;

namespace desktop {

// A picture of the whole window in memory: 0xAARRGGBB words in native byte
// order, rows top to bottom.
struct PictureView {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stridePixels = 0;
};

class SurfacePresenter {
public:
    SurfacePresenter() = default;
    // For a window made without SDL_WINDOW_OPENGL. SDL must be told not to
    // put a GL renderer behind the surface (SDL_HINT_FRAMEBUFFER_ACCELERATION
    // "0") before the first present.
    explicit SurfacePresenter(SDL_Window* window) : _window(window) {}
    explicit operator bool() const { return _window != nullptr; }

    // Shows the damaged rectangles of picture, which covers the window from
    // its top-left corner. Damage is counted in pixels from the bottom-left
    // corner of a viewport that sits offsetX, offsetY pixels from the
    // window's bottom-left corner (as GL counts). The first present, the
    // first on a new surface (the window changed size) and the first after
    // invalidate() show the whole picture, and black where the surface is
    // larger than it. False when SDL has no surface for the window (its
    // error is logged).
    bool present(const PictureView& picture, const std::vector<eng::PixelRect>& damage,
                 int offsetX = 0, int offsetY = 0);
    // Makes the window's surface now (on X11 a shared-memory image the
    // server attaches), while the caller would otherwise wait, instead of in
    // the first present. A later change of size makes it again.
    void prepare() { surface(); }
    // The next present shows everything.
    void invalidate() { _whole = true; }
    // Sends the whole surface to the screen again as it is (the window was
    // uncovered); nothing when no picture was shown on this surface yet.
    void showAgain();
    // The surface's SDL pixel format, 0 before the first present.
    uint32_t surfaceFormat() const { return _format; }
    // The most pixels a frame's damage may have to go as plain images.
    static constexpr long kMaxImagePixels = 128 * 128;

private:
    SDL_Surface* surface();
    // Copies the rectangle (window pixels, origin bottom left) and notes it
    // for the screen.
    void copy(const PictureView& picture, const eng::PixelRect& rect, SDL_Surface* target);

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // SDL's, valid until the window changes size
    int _surfaceW = 0, _surfaceH = 0;
    uint32_t _format = 0;
    bool _whole = true;
    bool _shown = false;
    std::vector<SDL_Rect> _rects;  // reused from frame to frame
    WindowImage _image;            // over the current surface; empty when not on X11
};

}  // namespace desktop
