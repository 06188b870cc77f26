/*
 * Checks the UTF-8 decoder on sound and broken byte strings, each listed with the code points it
 * must give.
 */
#include "engine/formats/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodesAndReplacesWhatIsBroken) {
    using V = std::vector<uint32_t>;
    // The replacement character. One stands for a whole broken sequence, so the three surrogate
    // bytes give one, and a sound byte after a broken sequence is still decoded.
    const uint32_t R = 0xFFFD;
    struct Case {
        const char* what;
        std::string in;
        V out;
    };
    const Case cases[] = {
        {"ascii", "Ab1", {'A', 'b', '1'}},
        {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        {"stray continuation", "a\x80z", {'a', R, 'z'}},
        {"cut short at the end", "a\xE2\x82", {'a', R}},
        {"cut short by ascii", "\xE2\x82z", {R, 'z'}},
        {"overlong", "\xC0\xAF", {R}},
        {"surrogate", "\xED\xA0\x80", {R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R}},
        {"invalid lead", "\xFF!", {R, '!'}},
        {"nul kept", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::decodeUtf8(c.in), c.out) << c.what;
}

}  // namespace
