// fromCharsPortable is what the web build parses numbers with; here it is
// held against the library's std::from_chars on the same texts.
#include "engine/base/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(CharConv, PortableParseMatchesTheLibrary) {
    const char* texts[] = {
        "0",      "-0",       "12",
        "12.5",   "-3.25",    ".5",
        "5.",     "1e3",      "1E-3",
        "2.5e+2", "1e",       "1e+",
        "1.5ex",  "+1",       " 1",
        "",       "-",        ".",
        "-.",     "abc",      "inf",
        "-INF",   "Infinity", "infinit",
        "nan",    "NaN(1)",   "nan(",
        "1e400",  "-1e400",   "1e-400",
        "0x1p3",  "12,34",    "7}",
        "3.0f",   "00012",    "1.2.3",
        "{1,2}",  "4.9e-324", "1.7976931348623157e308",
    };
    for (const char* t : texts) {
        std::string s = t;
        // Both results start from the same value, because std::from_chars leaves its output alone
        // when nothing matches. For "abc" both must still be 42 afterwards.
        double mine = 42, lib = 42;
        auto a = eng::fromCharsPortable(s.data(), s.data() + s.size(), mine);
        auto b = std::from_chars(s.data(), s.data() + s.size(), lib);
        SCOPED_TRACE(s);
        EXPECT_EQ(a.ec, b.ec);
        // The offsets tell how much text was consumed. "1.5ex" stops after 3 characters, since an
        // exponent without digits is not part of the number.
        EXPECT_EQ(a.ptr - s.data(), b.ptr - s.data());
        // NaN is not equal to itself, so it needs a check of its own.
        if (std::isnan(lib))
            EXPECT_TRUE(std::isnan(mine));
        else
            EXPECT_EQ(mine, lib);
    }
}

}  // namespace
