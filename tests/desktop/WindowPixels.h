#pragma once
// What an X window shows, read back from the server, and how it compares
// with a picture placed in it: for the tests of windows drawn without GL.
// Include after gtest and the SDL headers (X11 defines None, Bool, Status).
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/sdl/SurfacePresenter.h"

namespace desktoptest {

struct WindowPixels {
    int width = 0, height = 0;
    int bits[3] = {8, 8, 8};    // kept per channel (5, 6, 5 on a 16-bit screen)
    std::vector<uint32_t> rgb;  // 0xRRGGBB, channels cut to bits, rows top to bottom
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

inline int maskBits(unsigned long mask) {
    int n = 0;
    for (; mask; mask >>= 1) n += static_cast<int>(mask & 1);
    return n;
}

inline int maskShift(unsigned long mask) {
    int n = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++n;
    }
    return n;
}

// SDL's connection to the X server and its window for window; false when
// the window is not on X11.
inline bool xWindowOf(SDL_Window* window, Display*& display, unsigned long& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

// True once the window is on the screen: reading one that is not is an X
// error, which ends the program.
inline bool isViewable(Display* display, unsigned long window) {
    XWindowAttributes a{};
    return XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
}

// Waits up to a second for the window to be on the screen.
inline bool waitViewable(Display* display, unsigned long window) {
    for (int i = 0; i < 100 && !isViewable(display, window); ++i) SDL_Delay(10);
    return isViewable(display, window);
}

// False when the window is not on the screen (yet).
inline bool grabWindow(Display* display, unsigned long window, WindowPixels& out) {
    XWindowAttributes a{};
    if (!isViewable(display, window) || !XGetWindowAttributes(display, window, &a)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image) return false;
    out.width = a.width;
    out.height = a.height;
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    for (int c = 0; c < 3; ++c) out.bits[c] = maskBits(masks[c]);
    out.rgb.assign(static_cast<size_t>(a.width) * a.height, 0);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint32_t v = 0;
            for (int c = 0; c < 3; ++c)
                v = (v << 8) | static_cast<uint32_t>((p & masks[c]) >> maskShift(masks[c]));
            out.rgb[static_cast<size_t>(y) * a.width + x] = v;
        }
    }
    XDestroyImage(image);
    return true;
}

// A picture's 0xAARRGGBB pixel as the window keeps it.
inline uint32_t asShown(uint32_t argb, const int bits[3]) {
    uint32_t v = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t channel = (argb >> (16 - 8 * c)) & 0xFF;
        v = (v << 8) | (channel >> (8 - bits[c]));
    }
    return v;
}

// Empty when the window shows exactly picture from its top-left corner and
// black where it is larger; otherwise the first pixel that differs and how
// many do.
inline std::string differences(const WindowPixels& shown, const desktop::PictureView& picture) {
    long count = 0;
    std::string first;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const bool inside = x < picture.width && y < picture.height;
            const uint32_t want =
                inside ? asShown(picture.pixels[static_cast<size_t>(y) * picture.stridePixels + x],
                                 shown.bits)
                       : 0;
            const uint32_t got = shown.at(x, y);
            if (got == want) continue;
            if (++count == 1) {
                char text[128];
                std::snprintf(text, sizeof text, "window pixel %d,%d is %06x, want %06x", x, y, got,
                              want);
                first = text;
            }
        }
    }
    return count ? first + "; " + std::to_string(count) + " pixels differ" : std::string();
}

}  // namespace desktoptest
