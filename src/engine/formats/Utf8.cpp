/*
 * Converts between UTF-8 bytes and code points. Decoding classifies the lead byte, gathers the
 * continuation bytes it promises, then checks the value; bad input becomes U+FFFD and the scan
 * goes on, so there is no failure result.
 */
#include "engine/formats/Utf8.h"

namespace eng {

std::vector<uint32_t> decodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    decodeUtf8(text, out);
    return out;
}

void decodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    constexpr uint32_t kReplacement = 0xFFFD;
    out.clear();
    // Each code point uses at least one byte, so this is enough room for the whole text.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        uint8_t b = uint8_t(text[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra;
        // min is the smallest value that needs this length; it exposes overlong forms, such as C0
        // 80, which decodes to 0, below 0x80.
        uint32_t cp, min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= size_t(extra); ++j) {
            if (i + j >= text.size() || (uint8_t(text[i + j]) & 0xC0) != 0x80) break;
            // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (uint8_t(text[i + j]) & 0x3F);
        }
        if (j <= size_t(extra)) {
            // Cut short: replace the lead byte and resume at the byte that broke it.
            out.push_back(kReplacement);
            // For E2 82 41, j is 2, so the 'A' is read next as itself.
            i += j;
            continue;
        }
        i += j;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        out.push_back(cp);
    }
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

}  // namespace eng
