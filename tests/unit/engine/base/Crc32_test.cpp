#include "engine/base/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

uint32_t zlibCrc(const std::string& s, uint32_t crc = 0) {
    return static_cast<uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// Eight bytes go at a step: every length around the step, at every start
// offset (aligned or not), and a stream cut anywhere and continued, must give
// zlib's value.
TEST(Crc32, MatchesZlibAtEveryLengthOffsetAndCut) {
    std::mt19937 rng(7);
    std::string data(96, '\0');
    for (char& c : data) c = static_cast<char>(rng());
    EXPECT_EQ(eng::crc32Of(""), 0u);
    EXPECT_EQ(eng::crc32Of("123456789"), 0xCBF43926u);  // the published check value
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t len = 0; offset + len <= 40; ++len) {
            const std::string s = data.substr(offset, len);
            ASSERT_EQ(eng::crc32Of(s), zlibCrc(s)) << "offset " << offset << " length " << len;
        }
    for (size_t cut = 0; cut <= data.size(); ++cut) {
        const uint32_t first = eng::crc32Of(std::string_view(data).substr(0, cut));
        ASSERT_EQ(eng::crc32Of(std::string_view(data).substr(cut), first), zlibCrc(data))
            << "cut at " << cut;
    }
}

}  // namespace
