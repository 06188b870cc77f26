#pragma once
// Shows a rectangle of the back buffer in the window without a swap: the
// back buffer keeps the last picture, and showing a frame costs only the
// pixels it changed. Two ways, picked per rectangle:
//  - Mesa's GLX copy (GLX_MESA_copy_sub_buffer). With a software driver it
//    puts the pixels through shared memory and then waits for the X server
//    to answer (a round trip: one more wake-up of the game per frame).
//  - With a software driver and a small rectangle, the game reads the
//    pixels back itself and sends them to the server as an image (no answer
//    to wait for). The pixels are in main memory anyway, and a few thousand
//    of them cost less to send than the round trip.
// Kept apart from the host because the X11 headers it needs define names
// (Bool, Status, ...) that clash with ours.
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace desktop {

class SubBufferCopy {
public:
    // The copy for window's current GLX context; an empty one (false) when
    // the window is not on X11, the context is not GLX's or the driver
    // lacks the extension.
    static SubBufferCopy find(SDL_Window* window);
    SubBufferCopy() = default;
    ~SubBufferCopy();
    SubBufferCopy(SubBufferCopy&& other) noexcept;
    SubBufferCopy& operator=(SubBufferCopy&& other) noexcept;
    SubBufferCopy(const SubBufferCopy&) = delete;
    SubBufferCopy& operator=(const SubBufferCopy&) = delete;

    explicit operator bool() const { return _copy != nullptr; }
    // Shows the rectangle (pixels, origin bottom left) of the back buffer.
    // An image waits in the connection's buffer until SDL next reads or
    // waits for events (it flushes the connection first).
    void copy(int x, int y, int width, int height);
    // True when small rectangles are sent as images (a software driver on a
    // visual the game can write).
    bool sendsImages() const { return _gc != nullptr; }

    // The largest rectangle (in pixels) sent as an image; larger ones go
    // through shared memory, where one round trip costs less than the bytes.
    static constexpr long kMaxImagePixels = 128 * 128;

private:
    void release();
    // Reads the rectangle back and sends it; false when the read failed.
    bool sendImage(int x, int y, int width, int height);

    using Fn = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    Fn _copy = nullptr;
    void* _display = nullptr;
    unsigned long _window = 0;
    // For images: the window's graphics context and visual, and its height
    // (X counts rows from the top, GL from the bottom).
    void* _gc = nullptr;
    void* _visual = nullptr;
    int _depth = 0;
    int _height = 0;
    // Reused from frame to frame: the read-back rows and the rows as the
    // server wants them.
    std::vector<uint8_t> _read;
    std::vector<uint32_t> _image;
};

}  // namespace desktop
