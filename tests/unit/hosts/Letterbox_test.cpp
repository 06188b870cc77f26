// The picture's place in windows of every shape, and a pointer's way back
// through the same transform to the design point under it.
#include "hosts/common/Letterbox.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"

namespace {

const eng::Size kDesign(480, 800);

TEST(Letterbox, TheDesignAreaScalesAsLargeAsItFitsCentredWithItsAspectKept) {
    struct Case {
        int w, h;
        int x, y, width, height;
    };
    const Case cases[] = {
        {480, 800, 0, 0, 480, 800},     // its own shape: no bars
        {960, 1600, 0, 0, 960, 1600},   // a high-density window
        {960, 800, 240, 0, 480, 800},   // wide: bars left and right
        {480, 1600, 0, 400, 480, 800},  // tall: bars above and below
        {1920, 1080, 636, 0, 648, 1080},
        {1001, 601, 320, 0, 361, 601},  // odd sizes round, and stay centred
        {300, 300, 60, 0, 180, 300},
        {1, 1, 0, 0, 1, 1},
        {0, 0, 0, 0, 1, 1},       // a window without area: still one pixel
        {-5, 800, 0, 399, 1, 2},  // read as one pixel wide
    };
    for (const Case& c : cases) {
        const hostkit::Letterbox b = hostkit::Letterbox::fit(kDesign, c.w, c.h);
        EXPECT_EQ(b.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.height) << c.w << "x" << c.h;
        if (c.w >= 100) {
            // Square design points stay square on the screen.
            EXPECT_NEAR(b.width / 480.0, b.height / 800.0, 1.5 / b.height) << c.w << "x" << c.h;
        }
    }
    // Nothing to keep the aspect of: the whole window.
    const hostkit::Letterbox whole = hostkit::Letterbox::fit(eng::Size(0, 800), 640, 480);
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.width, 640);
    EXPECT_EQ(whole.height, 480);
    EXPECT_EQ(hostkit::Letterbox::fit(kDesign, 480, 1000).bottomUp(1000), 100);
}

TEST(Letterbox, APointerMapsToTheDesignPointUnderItAndNotOntoTheBars) {
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    d->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
    struct Case {
        int w, h;      // window (drawable pixels)
        float px, py;  // pointer, window pixels from the top left
        bool onPicture;
        float gx, gy;  // the design point (y up) when on the picture
    };
    const Case cases[] = {
        {960, 800, 480, 400, true, 240, 400},  // the centre is the centre
        {960, 800, 240, 0, true, 0, 800},      // the picture's top-left corner
        {960, 800, 719, 799, true, 479, 1},
        {960, 800, 100, 400, false, 0, 0},     // on the left bar
        {960, 800, 850, 400, false, 0, 0},     // on the right bar
        {480, 1600, 240, 1199, true, 240, 1},  // the bottom row of the picture
        {480, 1600, 240, 300, false, 0, 0},    // above it
        {1440, 800, 720, 200, true, 240, 600},
        {960, 1600, 480, 400, true, 240, 600},  // twice the pixels per point
    };
    for (const Case& c : cases) {
        const hostkit::Letterbox b = hostkit::Letterbox::fit(kDesign, c.w, c.h);
        const eng::Vec2 window(c.px, c.py);
        EXPECT_EQ(b.contains(window), c.onPicture)
            << c.w << "x" << c.h << " at " << c.px << "," << c.py;
        if (!c.onPicture) continue;
        d->setFrameSize(eng::Size(float(b.width), float(b.height)));
        const eng::Vec2 g = d->convertToGL(b.toPicture(window));
        EXPECT_NEAR(g.x, c.gx, 0.01f) << c.w << "x" << c.h << " at " << c.px << "," << c.py;
        EXPECT_NEAR(g.y, c.gy, 0.01f) << c.w << "x" << c.h << " at " << c.px << "," << c.py;
    }
    d->reset();
}

}  // namespace
