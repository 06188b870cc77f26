// Built into the browser test's copy of the site only (site-test/): a query
// the test reads the game's state with, as JSON.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/core/Director.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* gleamdrop_test_state() {
    static std::string json;
    eng::Director* d = eng::Director::getInstance();
    char buf[256];
    std::snprintf(buf, sizeof buf, "{\"frames\":%llu,\"width\":%d,\"height\":%d}",
                  static_cast<unsigned long long>(d->getTotalFrames()),
                  static_cast<int>(d->getFrameSize().width),
                  static_cast<int>(d->getFrameSize().height));
    json = buf;
    return json.c_str();
}
}
