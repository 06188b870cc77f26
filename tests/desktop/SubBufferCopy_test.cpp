// The window shows exactly the pixels of the back buffer that were copied,
// by either way of copying (an image sent to the server for a small
// rectangle, the driver's copy for a large one), and nothing else: a real
// GL window on a private virtual display, read back from the server.
#include "hosts/sdl/SubBufferCopy.h"

// Before the X11 headers: they define None, Bool and Status as macros.
#include <gtest/gtest.h>
// clang-format off
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include "desktop/WindowPixels.h"
// clang-format on
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

#include "support/VirtualDisplay.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

class SubBufferCopyTest : public ::testing::Test {
protected:
    static constexpr int kW = 300, kH = 240;  // larger than what goes as an image

    void SetUp() override {
        if (!_xvfb.start()) GTEST_SKIP() << "no Xvfb to open a window on";
        setenv("DISPLAY", _xvfb.name().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        _window = SDL_CreateWindow("copy", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(_window, nullptr) << SDL_GetError();
        _gl = SDL_GL_CreateContext(_window);
        ASSERT_NE(_gl, nullptr) << SDL_GetError();
        SDL_GL_MakeCurrent(_window, _gl);
        ASSERT_TRUE(desktoptest::xWindowOf(_window, _display, _xwindow));
        // Mapped before anything is read from it.
        desktoptest::waitViewable(_display, _xwindow);
        _copy = desktop::SubBufferCopy::find(_window);
        if (!_copy) GTEST_SKIP() << "the driver cannot copy part of the back buffer";
    }

    void TearDown() override {
        _copy = desktop::SubBufferCopy();
        if (_gl) SDL_GL_DeleteContext(_gl);
        if (_window) SDL_DestroyWindow(_window);
        SDL_Quit();
    }

    // Fills a rectangle of the back buffer (GL pixels, origin bottom left).
    static void fill(int x, int y, int w, int h, Rgb c) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    // What the server shows at (x, y), X pixels from the top left.
    Rgb shown(int x, int y) {
        XImage* image = XGetImage(_display, _xwindow, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return Rgb{1, 2, 3};
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return Rgb{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    }

    eng::test::VirtualDisplay _xvfb;
    SDL_Window* _window = nullptr;
    SDL_GLContext _gl = nullptr;
    Display* _display = nullptr;
    unsigned long _xwindow = 0;
    desktop::SubBufferCopy _copy;
};

TEST_F(SubBufferCopyTest, EachRectangleShowsItsOwnPixelsTheRightWayUp) {
    const Rgb black{0, 0, 0}, red{200, 30, 10}, green{20, 180, 40}, blue{10, 50, 220},
        white{250, 250, 250}, grey{90, 90, 90};
    fill(0, 0, kW, kH, black);
    ASSERT_GT(long(kW) * kH, desktop::SubBufferCopy::kMaxImagePixels);
    _copy.copy(0, 0, kW, kH);  // the driver's way
    // Small rectangles, each drawn and copied alone, each in two colours
    // (its upper half in the second) so a picture upside down shows: at the
    // bottom left of the GL picture, at its top right, in the middle; and
    // one drawn but not copied.
    struct Patch {
        int x, y, w, h;
        Rgb lower, upper;
        bool copied;
    };
    const Patch patches[] = {{0, 0, 40, 30, red, blue, true},
                             {kW - 50, kH - 20, 50, 20, green, white, true},
                             {120, 100, 33, 17, blue, red, true},
                             {220, 60, 30, 30, grey, grey, false}};
    for (const Patch& p : patches) {
        fill(p.x, p.y, p.w, p.h / 2, p.lower);
        fill(p.x, p.y + p.h / 2, p.w, p.h - p.h / 2, p.upper);
        if (!p.copied) continue;
        ASSERT_LE(long(p.w) * p.h, desktop::SubBufferCopy::kMaxImagePixels);
        _copy.copy(p.x, p.y, p.w, p.h);
    }
    // Corners of each patch on the server, X rows counted from the top.
    for (const Patch& p : patches) {
        const int top = kH - p.y - p.h, bottom = kH - p.y - 1;
        const Rgb wantTop = p.copied ? p.upper : black, wantBottom = p.copied ? p.lower : black;
        for (auto [x, y, want] : {std::tuple{p.x, top, wantTop},
                                  {p.x + p.w - 1, top, wantTop},
                                  {p.x, bottom, wantBottom},
                                  {p.x + p.w - 1, bottom, wantBottom}}) {
            const Rgb got = shown(x, y);
            EXPECT_EQ(got, want) << "patch at " << p.x << "," << p.y << ": pixel " << x << "," << y
                                 << " is " << int(got.r) << " " << int(got.g) << " " << int(got.b);
        }
        // Just outside: still the black of the first copy.
        if (top > 0) {
            EXPECT_EQ(shown(p.x, top - 1), black);
        }
        if (p.x + p.w < kW) {
            EXPECT_EQ(shown(p.x + p.w, bottom), black);
        }
    }
    // The large copy brings everything the back buffer holds, grey included.
    _copy.copy(0, 0, kW, kH);
    EXPECT_EQ(shown(225, kH - 61), grey);
    EXPECT_EQ(shown(0, kH - 1), red);
}

}  // namespace
