/*
 * Formats each message into a fixed buffer and passes it to the installed sink, or to stderr when
 * there is none.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void log(const char* format, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    // Bounded by the buffer: text beyond 2047 characters is cut off.
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (sink()) {
        sink()(buf);
    } else {
        std::fprintf(stderr, "%s\n", buf);
    }
}

void setLogSink(std::function<void(const std::string&)> s) {
    sink() = std::move(s);
}

}  // namespace eng
