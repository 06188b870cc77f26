/*
 * Keeps one replaceable clock pointer and answers time queries from the clock it names, or from
 * the system clock while none is installed.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace eng {

namespace {
Clock* g_clock = nullptr;
}

std::tm Clock::localNow() const {
    // Goes through the virtual now(), so an installed clock also decides the local time.
    std::time_t t = now();
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

Clock& Clock::get() {
    static SystemClock systemClock;
    return g_clock ? *g_clock : systemClock;
}

void Clock::set(Clock* clock) {
    g_clock = clock;
}

std::time_t SystemClock::now() const {
    return std::time(nullptr);
}

int64_t SystemClock::nowMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace eng
