// The browser game: the web host running the game's application object.
#include <memory>

#include "app/AppDelegate.h"
#include "hosts/web/WebHost.h"

namespace {
std::unique_ptr<eng::Application> makeApplication() {
    return std::make_unique<AppDelegate>();
}
// The browser keeps calling into the host after main() returns.
web::WebHost host;
}  // namespace

int main() {
    return host.start(makeApplication) ? 0 : 1;
}
