// A window drawn without GL shows exactly the picture's damaged rectangles,
// the right way up and in the right colours, on a 24-bit screen (plain row
// copies) and on a 16-bit one (the pixels converted), whether they go as
// plain images (small) or through shared memory (large): a real window on a
// private virtual display, read back from the server.
#include "hosts/sdl/SurfacePresenter.h"

// Before the X11 headers: they define None, Bool and Status as macros.
#include <gtest/gtest.h>
// clang-format off
#include <SDL2/SDL.h>
#include "desktop/WindowPixels.h"
// clang-format on
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/VirtualDisplay.h"

namespace {

constexpr int kW = 300, kH = 240;

// Every pixel differs from its neighbours in each channel, so a picture
// upside down, a row off or two channels swapped cannot match.
struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    Picture(int w, int h, int seed) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {
        fill(eng::PixelRect{0, 0, w, h}, seed);
    }
    // rect in pixels from the bottom-left corner, as damage is counted.
    void fill(const eng::PixelRect& rect, int seed) {
        for (int y = rect.y0; y < rect.y1; ++y) {
            const int row = height - 1 - y;
            for (int x = rect.x0; x < rect.x1; ++x) {
                const uint32_t r = (x * 7 + row + seed) & 255, g = (row * 5 + seed * 3) & 255,
                               b = (x * 3 + row * 11 + seed * 7) & 255;
                pixels[static_cast<size_t>(row) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
            }
        }
    }
    desktop::PictureView view() const { return {pixels.data(), width, height, width}; }
};

class SurfacePresenterTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const std::string screen = "640x480x" + std::to_string(GetParam());
        if (!_xvfb.start(screen.c_str())) GTEST_SKIP() << "no Xvfb to open a window on";
        setenv("DISPLAY", _xvfb.name().c_str(), 1);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        _window = SDL_CreateWindow("present", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
        ASSERT_NE(_window, nullptr) << SDL_GetError();
        ASSERT_TRUE(desktoptest::xWindowOf(_window, _display, _xwindow));
        ASSERT_TRUE(desktoptest::waitViewable(_display, _xwindow));
        _presenter = desktop::SurfacePresenter(_window);
    }

    void TearDown() override {
        _presenter = desktop::SurfacePresenter();
        if (_window) SDL_DestroyWindow(_window);
        SDL_Quit();
    }

    std::string shownDifferences(const desktop::PictureView& picture) {
        desktoptest::WindowPixels shown;
        if (!desktoptest::grabWindow(_display, _xwindow, shown)) return "cannot read the window";
        return desktoptest::differences(shown, picture);
    }

    eng::test::VirtualDisplay _xvfb;
    SDL_Window* _window = nullptr;
    Display* _display = nullptr;
    unsigned long _xwindow = 0;
    desktop::SurfacePresenter _presenter;
};

TEST_P(SurfacePresenterTest, OnlyTheDamagedRectanglesReachTheWindow) {
    Picture picture(kW, kH, 1);
    ASSERT_TRUE(_presenter.present(picture.view(), {}));
    if (GetParam() == 16) {
        ASSERT_EQ(_presenter.surfaceFormat(), static_cast<uint32_t>(SDL_PIXELFORMAT_RGB565));
    }
    EXPECT_EQ(shownDifferences(picture.view()), "") << "the first present is whole";

    // Damage counted in a viewport 50 pixels in from the left, 10 up from
    // the bottom, in rectangles at its bottom-left corner and reaching the
    // window's top-right corner; and a change outside them, which must not
    // show yet. First small rectangles, then ones too large for images.
    const int ox = 50, oy = 10;
    struct Round {
        eng::PixelRect damage[2];
        eng::PixelRect unreported;
        int seed;
    };
    const Round rounds[] = {
        {{{0, 0, 40, 25}, {200, 200, kW - ox, kH - oy}}, {100, 100, 120, 130}, 2},
        {{{0, 0, 150, 120}, {160, 100, kW - ox, kH - oy}}, {60, 200, 80, 220}, 4},
    };
    Picture shownSoFar = picture;
    for (const Round& round : rounds) {
        long pixels = 0;
        for (const eng::PixelRect& d : round.damage) {
            const eng::PixelRect inWindow{d.x0 + ox, d.y0 + oy, d.x1 + ox, d.y1 + oy};
            picture.fill(inWindow, round.seed);
            shownSoFar.fill(inWindow, round.seed);
            pixels += d.area();
        }
        picture.fill(round.unreported, round.seed + 1);
        ASSERT_TRUE(_presenter.present(picture.view(), {round.damage[0], round.damage[1]}, ox, oy));
        EXPECT_EQ(shownDifferences(shownSoFar.view()), "")
            << pixels << " pixels of damage, at most " << desktop::SurfacePresenter::kMaxImagePixels
            << " go as images";
    }

    _presenter.invalidate();
    ASSERT_TRUE(_presenter.present(picture.view(), {}));
    EXPECT_EQ(shownDifferences(picture.view()), "") << "a present after invalidate is whole";
}

TEST_P(SurfacePresenterTest, AnUncoveredWindowShowsThePictureAgain) {
    const Picture picture(kW, kH, 5);
    ASSERT_TRUE(_presenter.present(picture.view(), {}));
    // What another window on top would leave behind.
    GC gc = XCreateGC(_display, _xwindow, 0, nullptr);
    XSetForeground(_display, gc, 0xFFFFFF);
    XFillRectangle(_display, _xwindow, gc, 30, 40, 120, 90);
    XFreeGC(_display, gc);
    XSync(_display, False);
    ASSERT_NE(shownDifferences(picture.view()), "");
    _presenter.showAgain();
    EXPECT_EQ(shownDifferences(picture.view()), "");
}

TEST_P(SurfacePresenterTest, AResizedWindowGetsTheWholePicture) {
    ASSERT_TRUE(_presenter.present(Picture(kW, kH, 7).view(), {}));
    SDL_SetWindowSize(_window, 400, 300);
    int w = 0, h = 0;
    for (int i = 0; i < 200 && (w != 400 || h != 300); ++i) {
        SDL_PumpEvents();
        SDL_Delay(5);
        SDL_GetWindowSizeInPixels(_window, &w, &h);
    }
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 300);
    // Only a small damage is reported, but the new surface holds nothing:
    // all of the picture comes. One still of the old size leaves black
    // beside and above it.
    const Picture old(kW, kH, 9);
    ASSERT_TRUE(_presenter.present(old.view(), {eng::PixelRect{10, 10, 20, 20}}));
    EXPECT_EQ(shownDifferences(old.view()), "");
    _presenter.invalidate();
    const Picture resized(400, 300, 8);
    ASSERT_TRUE(_presenter.present(resized.view(), {eng::PixelRect{10, 10, 20, 20}}));
    EXPECT_EQ(shownDifferences(resized.view()), "");
}

INSTANTIATE_TEST_SUITE_P(ScreenDepth, SurfacePresenterTest, ::testing::Values(24, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Bits" + std::to_string(info.param);
                         });

}  // namespace
