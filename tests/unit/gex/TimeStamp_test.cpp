/*
 * Checks that gex::getTimeStamp() returns the low 32 bits of the engine clock's milliseconds,
 * using a hand-set clock.
 */
#include "gex/TimeStamp.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/base/Clock.h"

TEST(TimeStamp, IsTheEngineClockInMillisecondsWrappedTo32Bits) {
    eng::ManualClock clock(1450000000123);  // 2015-12-13, well past 2^32 ms
    eng::ScopedClock scoped(clock);
    EXPECT_EQ(static_cast<uint32_t>(gex::getTimeStamp()),
              static_cast<uint32_t>(1450000000123ULL & 0xFFFFFFFFu));

    // Differences of nearby readings stay right across the wrap.
    clock.setMillis((int64_t(1) << 32) * 338 - 200);
    // Reads −200 as an int, and 250 after the advance; subtracting as unsigned gives 450.
    const int before = gex::getTimeStamp();
    clock.advanceMillis(450);
    const int after = gex::getTimeStamp();
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(after) - static_cast<uint32_t>(before)),
              450);
}
