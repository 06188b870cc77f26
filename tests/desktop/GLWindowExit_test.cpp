// The GL window's exit: what the host made on the window's X connection (the
// graphics context its small frames are sent through) is let go of while
// that connection is open. Freed after SDL_Quit, it wrote into the closed
// connection's memory and corrupted the heap at exit, now and then.
#include "hosts/sdl/DesktopHost.h"

// Before the X11 headers: they define None, Bool and Status as macros.
#include <gtest/gtest.h>
// clang-format off
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
// clang-format on
#include <cstdlib>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/base/AutoreleasePool.h"
#include "support/SheetFixture.h"
#include "support/VirtualDisplay.h"

namespace {
int gcsFreed = 0;
int gcsFreedAfterSdlQuit = 0;
}  // namespace

// Stands in for Xlib's (the host's calls bind to the program's own): counts
// the frees, and forwards only those whose connection is still open, so a
// late one fails the test instead of corrupting it.
extern "C" int XFreeGC(Display* display, GC gc) {
    ++gcsFreed;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        ++gcsFreedAfterSdlQuit;
        return 0;
    }
    using Fn = int (*)(Display*, GC);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "XFreeGC"));
    return real ? real(display, gc) : 0;
}

namespace {

TEST(GLWindowExit, ResourcesOnTheWindowsConnectionGoBeforeItCloses) {
    eng::test::VirtualDisplay xvfb;
    if (!xvfb.start("1024x1024x24")) GTEST_SKIP() << "no Xvfb to open a window on";
    setenv("DISPLAY", xvfb.name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_DATA_HOME", eng::test::makeTempDir("glexit").c_str(), 1);
    setenv("GLEAMDROP_ASSETS", GLEAMDROP_ASSET_DIR, 1);
    gcsFreed = gcsFreedAfterSdlQuit = 0;
    bool gl = false;
    {
        eng::AutoreleasePool pool;
        AppDelegate::resetProcessState();
        desktop::DesktopHost host;
        host.setRendererChoice(desktop::RendererChoice::GL);
        int frames = 0;
        host.setFrameShownHook([&] { return ++frames < 5; });
        EXPECT_EQ(host.run([] { return std::make_unique<AppDelegate>(); }), 0);
        gl = host.rendererInUse() == desktop::RendererChoice::GL;
        AppDelegate::resetProcessState();
    }
    if (!gl) GTEST_SKIP() << "no GL context on this display";
    if (gcsFreed == 0) GTEST_SKIP() << "this driver's frames are not sent as images";
    EXPECT_EQ(gcsFreedAfterSdlQuit, 0);
}

}  // namespace
