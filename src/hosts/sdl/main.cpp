// The desktop game: the desktop host running the game's application object.
//
//   gleamdrop [--renderer=auto|gl|software] [--reduced-motion=on|off]
//             [--wall-clock=SECONDS] [--help]
//
// --renderer picks what draws the window (GLEAMDROP_RENDERER says the same
// when the option is not given; see hosts/sdl/RendererChoice.h).
// --reduced-motion stores the player's reduced-motion choice (kept for
// later runs) before the game starts.
// --wall-clock stops the game's wall clock at SECONDS since the epoch (frames
// and timers still run): boards are dealt from the clock, so runs started
// with the same value deal the same boards, which benchmarks compare on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "engine/base/Clock.h"
#include "hosts/sdl/DesktopHost.h"
#include "hosts/sdl/RendererChoice.h"

namespace {

std::unique_ptr<eng::Application> makeApplication() {
    return std::make_unique<AppDelegate>();
}

constexpr const char* kUsage =
    "usage: %s [--renderer=auto|gl|software] [--reduced-motion=on|off] [--wall-clock=SECONDS]\n"
    "\n"
    "  --renderer=auto      (the default) draw without GL when the machine has no GPU\n"
    "                       (no /dev/dri/renderD*) or LIBGL_ALWAYS_SOFTWARE is set true,\n"
    "                       with GL otherwise, and without GL when GL cannot start\n"
    "  --renderer=gl        always draw with OpenGL ES 2\n"
    "  --renderer=software  always draw on the processor, without loading GL\n"
    "                       (GLEAMDROP_RENDERER=auto|gl|software says the same)\n"
    "  --reduced-motion=on|off  hold the decoration still (kept for later runs)\n"
    "  --wall-clock=SECONDS stop the game's wall clock at SECONDS since the epoch\n"
    "                       (frames and timers run on; the same value deals the same boards)\n";

}  // namespace

int main(int argc, char** argv) {
    // Made before the host, so it outlives the host's shut-down, which saves.
    eng::ManualClock stoppedClock;
    desktop::DesktopHost host;
    bool clockStopped = false;
    constexpr char kWallClock[] = "--wall-clock=";
    const char* renderer = nullptr;
    constexpr const char kRendererOption[] = "--renderer=";
    for (int i = 1; i < argc; ++i) {
        int64_t seconds = 0;
        if (std::strcmp(argv[i], "--reduced-motion=on") == 0) {
            host.setReducedMotionChoice(desktop::DesktopHost::Choice::On);
        } else if (std::strcmp(argv[i], "--reduced-motion=off") == 0) {
            host.setReducedMotionChoice(desktop::DesktopHost::Choice::Off);
        } else if (std::strncmp(argv[i], kWallClock, sizeof kWallClock - 1) == 0 &&
                   desktop::DesktopHost::parseWallClock(argv[i] + sizeof kWallClock - 1, seconds)) {
            stoppedClock.setMillis(seconds * 1000);
            clockStopped = true;
        } else if (std::strncmp(argv[i], kRendererOption, sizeof kRendererOption - 1) == 0) {
            renderer = argv[i] + sizeof kRendererOption - 1;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(kUsage, argv[0]);
            return 0;
        } else {
            std::fprintf(stderr, kUsage, argv[0]);
            return 2;
        }
    }
    desktop::RendererChoice choice = desktop::RendererChoice::Auto;
    std::string error;
    if (!desktop::pickRendererChoice(renderer, std::getenv("GLEAMDROP_RENDERER"), choice, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    host.setRendererChoice(choice);
    if (clockStopped) eng::Clock::set(&stoppedClock);
    return host.run(makeApplication);
}
