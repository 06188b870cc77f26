#include "gex/TimeStamp.h"

#include <cstdint>

#include "engine/base/Clock.h"

namespace gex {

int getTimeStamp() {
    const int64_t millis = eng::Clock::get().nowMillis();
    // Keep the low 32 bits; the conversion to int is two's-complement wrap.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(millis)));
}

}  // namespace gex
