#pragma once
// Sends rectangles of SDL's window surface to the X server as plain images:
// the bytes go down the connection and nothing waits for an answer. SDL's
// own update of the surface puts it through shared memory and then has to
// wait until the server has read it (a round trip: one more wake-up of the
// game per frame), which pays only for large rectangles.
// Kept apart because the X11 headers define names (Bool, Status, None) that
// clash with ours.
struct SDL_Window;
struct SDL_Surface;

namespace desktop {

class WindowImage {
public:
    // For the window's surface as it is now (its pixels, pitch and size);
    // empty (false) when the window is not on X11.
    static WindowImage find(SDL_Window* window, SDL_Surface* surface);
    WindowImage() = default;
    ~WindowImage();
    WindowImage(WindowImage&& other) noexcept;
    WindowImage& operator=(WindowImage&& other) noexcept;
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    explicit operator bool() const { return _image != nullptr; }
    // Sends the surface's rectangle (pixels, rows from the top) to the
    // window at the same place, and flushes the connection.
    void send(int x, int y, int width, int height);

private:
    void release();

    void* _display = nullptr;
    unsigned long _window = 0;
    void* _gc = nullptr;
    void* _image = nullptr;  // an XImage over the surface's pixels (not owning them)
};

}  // namespace desktop
