// The real game in a real window drawn without GL: every frame the window
// shows is exactly the CPU renderer's frame, through frames that send only
// their damage, a resize (bars beside the picture) and an uncovered window;
// and no GL driver is ever loaded into the process.
#include "hosts/sdl/DesktopHost.h"

// Before the X11 headers: they define None, Bool and Status as macros.
#include <gtest/gtest.h>
// clang-format off
#include <SDL2/SDL.h>
#include "desktop/WindowPixels.h"
// clang-format on
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "support/SheetFixture.h"
#include "support/VirtualDisplay.h"

namespace {

// Libraries of a GL driver (the dispatch stubs the program links are not one).
std::string glDriverMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    for (const char* name : {"libGLX_mesa", "libEGL_mesa", "_dri.so", "libLLVM", "libgallium"}) {
        maps.clear();
        maps.seekg(0);
        while (std::getline(maps, line))
            if (line.find(name) != std::string::npos) return line;
    }
    return "";
}

TEST(SoftwareWindow, ShowsExactlyTheRenderersFramesAndLoadsNoGL) {
    eng::test::VirtualDisplay xvfb;
    if (!xvfb.start("1024x1024x24")) GTEST_SKIP() << "no Xvfb to open a window on";
    setenv("DISPLAY", xvfb.name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", eng::test::makeTempDir("softwindow").c_str(), 1);
    setenv("GLEAMDROP_ASSETS", GLEAMDROP_ASSET_DIR, 1);
    Display* reader = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(reader, nullptr);

    eng::AutoreleasePool pool;
    AppDelegate::resetProcessState();
    desktop::DesktopHost host;
    host.setRendererChoice(desktop::RendererChoice::Software);
    enum class Step { First, Resized, Uncovered } step = Step::First;
    int frames = 0, damageOnly = 0;
    std::string failure;
    const auto started = std::chrono::steady_clock::now();
    host.setFrameShownHook([&] {
        ++frames;
        const eng::Renderer* r = eng::Director::getInstance()->getRenderer();
        const eng::SoftwareFrame* frame = r ? r->softwareFrame() : nullptr;
        if (!frame) {
            failure = "no software frame";
            return false;
        }
        Display* sdlDisplay = nullptr;
        unsigned long window = 0;
        if (!desktoptest::xWindowOf(host.window(), sdlDisplay, window)) {
            failure = "the window is not on X11";
            return false;
        }
        desktoptest::WindowPixels shown;
        if (!desktoptest::grabWindow(reader, window, shown)) return true;  // not mapped yet
        const std::string diff = desktoptest::differences(
            shown,
            desktop::PictureView{frame->pixels, frame->width, frame->height, frame->stridePixels});
        if (!diff.empty()) {
            failure = "frame " + std::to_string(frames) + ": " + diff;
            return false;
        }
        const hostkit::Letterbox& box = host.letterbox();
        const bool whole = r->damage().size() == 1 &&
                           r->damage()[0].area() >= static_cast<long long>(box.width) * box.height;
        switch (step) {
            case Step::First:
                // Wider than the picture's shape: black bars left and right.
                SDL_SetWindowSize(host.window(), 700, 800);
                step = Step::Resized;
                break;
            case Step::Resized:
                if (frame->width != 700) break;
                if (box.x <= 0 || shown.at(box.x / 2, 400) != 0) {
                    failure = "no black bar beside the picture";
                    return false;
                }
                {
                    // What a window on top leaves when it goes, and the
                    // server's word that this part must be drawn again.
                    GC gc = XCreateGC(reader, window, 0, nullptr);
                    XSetForeground(reader, gc, 0xFF00FF);
                    XFillRectangle(reader, window, gc, 50, 100, 500, 300);
                    XFreeGC(reader, gc);
                    XClearArea(reader, window, 50, 100, 500, 300, True);
                    XSync(reader, False);
                }
                step = Step::Uncovered;
                break;
            case Step::Uncovered:
                if (!whole) ++damageOnly;
                break;
        }
        // The menu's shop icon moves for 0.7 s out of every 2.1 s.
        return damageOnly < 3 &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(20);
    });
    EXPECT_EQ(host.run([] { return std::make_unique<AppDelegate>(); }), 0);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(step, Step::Uncovered);
    EXPECT_GE(damageOnly, 3) << "frames that showed only their damage";
    EXPECT_EQ(host.rendererInUse(), desktop::RendererChoice::Software);
    EXPECT_EQ(glDriverMapped(), "");
    XCloseDisplay(reader);
    AppDelegate::resetProcessState();
}

}  // namespace
