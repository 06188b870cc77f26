// The desktop game. Until the game's application object exists, the host
// runs the engine demo; swapping it is the one line in makeApplication().
#include <memory>

#include "hosts/sdl/DemoApp.h"
#include "hosts/sdl/DesktopHost.h"

namespace {
std::unique_ptr<eng::Application> makeApplication() {
    return std::make_unique<desktop::DemoApp>();
}
}  // namespace

int main(int, char**) {
    desktop::DesktopHost host;
    return host.run(makeApplication);
}
