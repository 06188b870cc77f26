// The desktop game: the desktop host running the game's application object.
//
//   gleamdrop [--reduced-motion=on|off] [--wall-clock=SECONDS]
//
// --reduced-motion stores the player's reduced-motion choice (kept for
// later runs) before the game starts.
// --wall-clock stops the game's wall clock at SECONDS since the epoch (frames
// and timers still run): boards are dealt from the clock, so runs started
// with the same value deal the same boards, which benchmarks compare on.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/base/Clock.h"
#include "hosts/sdl/DesktopHost.h"

namespace {
std::unique_ptr<eng::Application> makeApplication() {
    return std::make_unique<AppDelegate>();
}
}  // namespace

int main(int argc, char** argv) {
    // Made before the host, so it outlives the host's shut-down, which saves.
    eng::ManualClock stoppedClock;
    desktop::DesktopHost host;
    bool clockStopped = false;
    constexpr char kWallClock[] = "--wall-clock=";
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
        } else {
            std::fprintf(stderr, "usage: %s [--reduced-motion=on|off] [--wall-clock=SECONDS]\n",
                         argv[0]);
            return 2;
        }
    }
    if (clockStopped) eng::Clock::set(&stoppedClock);
    return host.run(makeApplication);
}
