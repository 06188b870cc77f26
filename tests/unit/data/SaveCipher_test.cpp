/*
 * Checks the text form of saved records: XXTEA encipherment, then base64 with its own alphabet and
 * fill character. xxtea_encrypt runs both steps and xxtea_decrypt undoes them, answering
 * "false_false" when either refuses the input. Results are compared with a plain base64 encoder
 * written here and with a published XXTEA vector, so a mistake made alike in both directions still
 * shows. Alphabet, fill and framing together are a file format: changing one makes existing
 * records unreadable.
 */
#include "data/SaveCipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>

namespace {

const char kStdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Random bytes, zeros included. Callers seed the generator with a constant, so a failing case
// comes back on the next run.
std::string bytesOf(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// A textbook base64 encoder, written independently of ours.
std::string standardBase64(const std::string& in) {
    std::string out;
    size_t i = 0;
    // Writing i + 2 < size instead of i < size - 2 keeps inputs of 0 or 1 bytes from wrapping the
    // unsigned size.
    for (; i + 2 < in.size(); i += 3) {
        const uint32_t g =
            uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
        // Takes 6 bits at a time from the top of the 24. "abc" is 0x616263, which splits into 24,
        // 22, 9 and 35 and gives "YWJj".
        for (int s = 18; s >= 0; s -= 6) out += kStdAlphabet[(g >> s) & 63];
    }
    // One byte left over needs two characters, the second with four spare zero bits; two bytes
    // need three characters, the last with two spare bits. Fill completes the group of four.
    if (in.size() - i == 1) {
        const uint32_t g = uint32_t(uint8_t(in[i])) << 16;
        out += kStdAlphabet[(g >> 18) & 63];
        out += kStdAlphabet[(g >> 12) & 63];
        out += "==";
    } else if (in.size() - i == 2) {
        const uint32_t g = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8;
        out += kStdAlphabet[(g >> 18) & 63];
        out += kStdAlphabet[(g >> 12) & 63];
        out += kStdAlphabet[(g >> 6) & 63];
        out += "=";
    }
    return out;
}

// Standard base64 text -> our text, character by character through the two alphabets.
std::string mapToSaveAlphabet(const std::string& std64) {
    std::string out;
    for (char c : std64) {
        if (c == '=') {
            out += kSaveFill;
        } else {
            // The place in the standard alphabet is the 6-bit value, and the same place in
            // kSaveAlphabet is our character for it. c must be in the standard alphabet, since
            // strchr gives null for anything else.
            out += kSaveAlphabet[std::strchr(kStdAlphabet, c) - kStdAlphabet];
        }
    }
    return out;
}

std::string encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(SaveAlphabet, Has64DistinctPrintableCharactersWithoutTheFill) {
    // Asserted first because the set below reads exactly 64 characters. Decoding needs a different
    // character for each 6-bit value, and '?' is the fill, so it may not be one of them.
    ASSERT_EQ(std::strlen(kSaveAlphabet), 64u);
    std::set<char> seen(kSaveAlphabet, kSaveAlphabet + 64);
    EXPECT_EQ(seen.size(), 64u);
    for (char c : seen) {
        EXPECT_TRUE(c > ' ' && c <= '~') << int(c);
        EXPECT_NE(c, '?');
    }
}

TEST(SaveAlphabet, IsTheOneRecordsWereWrittenWith) {
    // A file format: this literal must never change.
    EXPECT_STREQ(kSaveAlphabet, "Jo15ZFl_qzY4d3MNn6kWcOamPXUDAve9bQLrxSsi8hfEw0T2CVtBgRp-KH7GyujI");
}

TEST(SaveKey, IsSixteenPrintableCharacters) {
    // XXTEA takes a 128-bit key, so at sixteen characters nothing is cut off and nothing is
    // padded.
    ASSERT_EQ(std::strlen(xxtee_key), 16u);
    for (size_t i = 0; i < 16; ++i) EXPECT_TRUE(xxtee_key[i] > ' ' && xxtee_key[i] <= '~');
}

// Published vector of the xxtea libraries' own tests (same framing: standard
// XXTEA, length word appended, key zero padded to 16 bytes): the xxtea-pecl
// project's tests/xxtea.phpt, also in the Dart port's test. The plaintext
// is "Hello World! " followed by CJK text and a flag emoji, in UTF-8.
TEST(Xxtea, MatchesThePublishedVector) {
    // These are 39 bytes, so ten words plus the length word make 44 cipher bytes. That leaves two
    // bytes after the last full group of three, hence the single "=" closing the published text.
    const std::string plain =
        "Hello World! "
        "\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\xad\xe5\x9b\xbd\xf0\x9f\x87\xa8\xf0\x9f\x87"
        "\xb3"
        "\xef\xbc\x81";
    const std::string key = "1234567890";
    const std::string published = "D4t0rVXUDl3bnWdERhqJmFIanfn/6zAxAY9jD6n9MSMQNoD8TOS4rHHcGuE=";

    const std::string cipher = xxteaEncipher(plain, key);
    EXPECT_EQ(standardBase64(cipher), published);

    std::string back;
    ASSERT_TRUE(xxteaDecipher(cipher, key, back));
    EXPECT_EQ(back, plain);

    // The same vector through the string-level pair, in our alphabet.
    EXPECT_EQ(xxtea_encrypt(plain, key), mapToSaveAlphabet(published));
    EXPECT_EQ(xxtea_decrypt(mapToSaveAlphabet(published), key), plain);
}

TEST(Xxtea, FramingOfShortInputs) {
    // Empty text: one length word, not enciphered (n < 2).
    EXPECT_EQ(xxteaEncipher("", "k"), std::string(4, '\0'));
    // Starts non-empty so that the check below proves a successful call replaces the old content.
    std::string out = "x";
    ASSERT_TRUE(xxteaDecipher(std::string(4, '\0'), "k", out));
    EXPECT_EQ(out, "");
    // Lengths 1..9 give ceil(len/4)+1 words and round-trip.
    for (size_t len = 1; len < 10; ++len) {
        const std::string plain(len, 'a');
        const std::string c = xxteaEncipher(plain, "key");
        // For 5 bytes: (5 + 3) / 4 = 2 words, plus the length word, makes 12 bytes.
        EXPECT_EQ(c.size(), ((len + 3) / 4 + 1) * 4) << len;
        ASSERT_TRUE(xxteaDecipher(c, "key", out)) << len;
        EXPECT_EQ(out, plain);
    }
}

TEST(Xxtea, KeyUsesOnlyItsFirst16BytesAndZeroPadsShortKeys) {
    const std::string plain = "{\"histroy\":12}";
    EXPECT_EQ(xxteaEncipher(plain, "0123456789abcdef"),
              xxteaEncipher(plain, "0123456789abcdefXYZ"));
    // The explicit length 6 matters: without it the string would end at the first zero byte and
    // the key would be compared with itself.
    EXPECT_EQ(xxteaEncipher(plain, "abc"), xxteaEncipher(plain, std::string("abc\0\0\0", 6)));
    EXPECT_NE(xxteaEncipher(plain, "abc"), xxteaEncipher(plain, "abd"));
}

TEST(Xxtea, RejectsWhatItDidNotWrite) {
    std::mt19937 rng(7);
    const std::string plain = bytesOf(rng, 200);
    const std::string c = xxteaEncipher(plain, "key");
    std::string out = "untouched";
    // No data, a wrong key, a word removed and a word added. The cut and the addition are whole
    // words, so the size stays a multiple of four and cannot be what gives them away.
    EXPECT_FALSE(xxteaDecipher("", "key", out));
    EXPECT_FALSE(xxteaDecipher(c, "other key", out));
    EXPECT_FALSE(xxteaDecipher(c.substr(0, c.size() - 4), "key", out));
    EXPECT_FALSE(xxteaDecipher(c + std::string(4, '\0'), "key", out));
    // A length word claiming more bytes than there are (n = 1, m = 5).
    EXPECT_FALSE(xxteaDecipher(std::string("\x05\0\0\0", 4), "key", out));
    EXPECT_EQ(out, "untouched");
    // The string-level call has no separate status, so this fixed text reports failure. The second
    // input already fails in the base64 step, with spaces and a fill in mid-text.
    EXPECT_EQ(xxtea_decrypt("", "key"), "false_false");
    EXPECT_EQ(xxtea_decrypt("not ? our text", "key"), "false_false");
}

TEST(Xxtea, RoundTripsRandomTextsUnderRandomKeys) {
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) {
        // Texts of 0 to 599 bytes and keys of 0 to 19, which allows for empty, padded and cut
        // keys.
        const std::string plain = bytesOf(rng, rng() % 600);
        const std::string key = bytesOf(rng, rng() % 20);
        EXPECT_EQ(xxtea_decrypt(xxtea_encrypt(plain, key), key), plain);
    }
}

TEST(SaveEncoding, IsStandardBase64UnderTheAlphabetMapping) {
    std::mt19937 rng(3);
    // Consecutive lengths run through all three remainders of a division by three, so full groups
    // and both short endings are compared.
    for (size_t len = 0; len < 200; ++len) {
        const std::string bytes = bytesOf(rng, len);
        const std::string ours = encode(bytes);
        EXPECT_EQ(ours, mapToSaveAlphabet(standardBase64(bytes))) << len;
        EXPECT_EQ(base64_decode(ours), bytes) << len;
    }
}

TEST(SaveEncoding, FinalGroupsAndFill) {
    const std::string one = encode("\xff");
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one.substr(2), "??");
    EXPECT_NE(std::strchr(kSaveAlphabet, one[0]), nullptr);
    EXPECT_NE(std::strchr(kSaveAlphabet, one[1]), nullptr);

    const std::string two = encode("\xff\x01");
    ASSERT_EQ(two.size(), 4u);
    EXPECT_EQ(two.substr(3), "?");
    EXPECT_EQ(two.find('?'), 3u);

    EXPECT_EQ(base64_encode(nullptr, 0), "");
    EXPECT_EQ(base64_decode(""), "");
}

TEST(SaveEncoding, ReadsUpToTheEndWithoutFill) {
    // Decoding stops at the end of the text as well as at the first fill.
    const std::string bytes = "\x10\x20";
    const std::string full = encode(bytes);
    // full is three data characters and one fill, so this cuts off just the fill; the next line
    // does the same for a one-byte text with two fills.
    EXPECT_EQ(base64_decode(full.substr(0, 3)), bytes);
    EXPECT_EQ(base64_decode(encode("\x7f").substr(0, 2)), "\x7f");
}

TEST(SaveEncoding, RejectsTextsTheEncoderNeverWrites) {
    const std::string good = encode("abcd");  // 6 data characters + "??"
    ASSERT_EQ(good.size(), 8u);
    const std::string lastData = std::string(1, kSaveAlphabet[1]);  // value 1: a spare bit set
    struct Case {
        const char* what;
        std::string text;
    };
    // A record has exactly one valid text, so anything else decodes to "". In good, the last byte
    // 'd' (01100100) takes two characters, the second holding its low two bits and four spare
    // zeros, value 0. lastData puts value 1 there, which would otherwise decode to the same 'd'. A
    // lone final character carries 6 bits, too few for a byte.
    const Case cases[] = {
        {"character outside the alphabet", good.substr(0, 2) + "+" + good.substr(3)},
        {"data after the fill", good.substr(0, 7) + kSaveAlphabet[0]},
        {"too much fill", good + "????"},
        {"too little fill", good.substr(0, 7)},
        {"fill on a full group", encode("abc") + "????"},
        {"lone final character", good.substr(0, 5)},
        {"lone final character before fill", good.substr(0, 5) + "???"},
        {"spare bits of a 2-character group", good.substr(0, 5) + lastData + "??"},
        {"spare bits of a 3-character group",
         encode("ab").substr(0, 2) + kSaveAlphabet[0] + lastData + "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(base64_decode(c.text), "") << c.what << ": " << c.text;
}
