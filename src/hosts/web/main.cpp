// The browser game. Until the game's application object exists, the host
// runs the engine demo; swapping it is the one line in makeApplication().
#include <memory>

#include "hosts/sdl/DemoApp.h"
#include "hosts/web/WebHost.h"

namespace {
std::unique_ptr<eng::Application> makeApplication() {
    return std::make_unique<desktop::DemoApp>();
}
// The browser keeps calling into the host after main() returns.
web::WebHost host;
}  // namespace

int main() {
    return host.start(makeApplication) ? 0 : 1;
}
