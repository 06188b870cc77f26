/*
 * Holds the pointer to the host in use, checks web links, and passes fatal messages to the host
 * or, without one, to the log.
 */
#include "engine/platform/Platform.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
// Not owned: setCurrent only stores the pointer.
Platform* g_platform = nullptr;
}

bool isWebLink(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!starts("http://") && !starts("https://")) return false;
    if (url.size() > 4096) return false;
    // Read as unsigned so that bytes from 0x80 up do not turn negative and count as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

void Platform::showFatalMessage(const std::string& message) {
    log("%s", message.c_str());
}

void reportFatal(const std::string& message) {
    if (Platform* platform = Platform::current()) {
        platform->showFatalMessage(message);
    } else {
        log("%s", message.c_str());
    }
}

Platform* Platform::current() {
    return g_platform;
}

void Platform::setCurrent(Platform* platform) {
    g_platform = platform;
}

}  // namespace eng
