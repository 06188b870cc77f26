#pragma once
// Mesa's GLX copy of a rectangle of the back buffer to the window
// (GLX_MESA_copy_sub_buffer). With it the desktop game never swaps: the back
// buffer keeps the last picture, and showing a frame costs only the pixels
// it changed. Kept apart from the host because the X11 headers it needs
// define names (Bool, Status, ...) that clash with ours.
struct SDL_Window;

namespace desktop {

class SubBufferCopy {
public:
    // The copy for window's current GLX context; an empty one (false) when
    // the window is not on X11, the context is not GLX's or the driver
    // lacks the extension.
    static SubBufferCopy find(SDL_Window* window);
    explicit operator bool() const { return _copy != nullptr; }
    // Shows the rectangle (pixels, origin bottom left) of the back buffer.
    void copy(int x, int y, int width, int height) const;

private:
    using Fn = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    Fn _copy = nullptr;
    void* _display = nullptr;
    unsigned long _window = 0;
};

}  // namespace desktop
