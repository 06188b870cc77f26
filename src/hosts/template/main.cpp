// The template's program: the real game on the template host, window-less,
// for a number of frames (a port's main() runs until the host's loop ends).
//
//   gleamdrop_template [ASSET_ROOT [FRAMES]]
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppDelegate.h"
#include "hosts/template/TemplateHost.h"

int main(int argc, char** argv) {
    const char* assets = argc > 1 ? argv[1] : "assets";
    const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    if (argc > 3 || frames <= 0) {
        std::fprintf(stderr, "usage: %s [ASSET_ROOT [FRAMES]]\n", argv[0]);
        return 2;
    }
    templatehost::TemplateHost host(assets, eng::Size(480, 800));
    return host.run(std::make_unique<AppDelegate>(), frames, 1.0 / 60);
}
