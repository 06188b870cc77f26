// The desktop game: the desktop host running the game's application object.
#include <memory>

#include "app/AppDelegate.h"
#include "hosts/sdl/DesktopHost.h"

namespace {
std::unique_ptr<eng::Application> makeApplication() {
    return std::make_unique<AppDelegate>();
}
}  // namespace

int main(int, char**) {
    desktop::DesktopHost host;
    return host.run(makeApplication);
}
