// Built into the browser test's copy of the site only (site-test/): one
// query that tells the test what a player would see, as JSON
// (hosts/common/GameProbe.h), so it can press buttons and tap tiles at their
// real points through the browser's own input.
#include <emscripten.h>

#include <string>

#include "hosts/common/GameProbe.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* gleamdrop_test_state() {
    static std::string out;
    out = hostkit::describeGameForTests();
    return out.c_str();
}
}
