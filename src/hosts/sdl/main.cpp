// The desktop game: the desktop host running the game's application object.
//
//   gleamdrop [--reduced-motion=on|off]
//
// --reduced-motion stores the player's reduced-motion choice (kept for
// later runs) before the game starts.
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/AppDelegate.h"
#include "hosts/sdl/DesktopHost.h"

namespace {
std::unique_ptr<eng::Application> makeApplication() {
    return std::make_unique<AppDelegate>();
}
}  // namespace

int main(int argc, char** argv) {
    desktop::DesktopHost host;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reduced-motion=on") == 0) {
            host.setReducedMotionChoice(desktop::DesktopHost::Choice::On);
        } else if (std::strcmp(argv[i], "--reduced-motion=off") == 0) {
            host.setReducedMotionChoice(desktop::DesktopHost::Choice::Off);
        } else {
            std::fprintf(stderr, "usage: %s [--reduced-motion=on|off]\n", argv[0]);
            return 2;
        }
    }
    return host.run(makeApplication);
}
