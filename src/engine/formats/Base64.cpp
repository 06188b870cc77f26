/*
 * Converts between base64 text and raw bytes in a single pass each way. Decoding sorts each
 * character into value, whitespace, padding or error, gathers four sextets in an accumulator and
 * writes three bytes; a short last group is settled after the loop. Encoding does the reverse and
 * fills up a short last group with '='.
 */
#include "engine/formats/Base64.h"

#include <cstdint>

namespace eng {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1: not in the alphabet, -2: whitespace, -3: padding.
int classify(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return -2;
    if (c == '=') return -3;
    return -1;
}

}  // namespace

bool base64Decode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int have = 0;     // sextets in acc
    int padding = 0;  // '=' seen so far
    for (unsigned char c : in) {
        int v = classify(c);
        if (v == -2) continue;
        if (v == -1) {
            out.clear();
            return false;
        }
        if (v == -3) {
            // Padding only completes a quantum that has 2 or 3 sextets.
            ++padding;
            // have is 0 right after a full group, so "QUJD=" fails here, as does the third '=' in
            // "QQ===".
            if (have + padding > 4 || have < 2) {
                out.clear();
                return false;
            }
            continue;
        }
        if (padding) {
            out.clear();
            return false;
        }  // data after padding
        // At most four sextets, 24 bits, gather before the reset, so the 32-bit accumulator cannot
        // overflow.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        if (++have == 4) {
            out.push_back(static_cast<char>((acc >> 16) & 0xFF));
            out.push_back(static_cast<char>((acc >> 8) & 0xFF));
            out.push_back(static_cast<char>(acc & 0xFF));
            acc = 0;
            have = 0;
        }
    }
    // Padding may be left out entirely but not in part: "QQ" and "QQ==" pass, "QQ=" does not.
    if (padding && have + padding != 4) {
        out.clear();
        return false;
    }
    switch (have) {
        case 0:
            break;
        case 1:
            out.clear();
            return false;  // six bits cannot make a byte
        // Twelve bits hold one byte and four spare bits, which are dropped: "QQ" gives 16 and 16,
        // so acc is 1040 and 1040 >> 4 is 65, 'A'.
        case 2:
            out.push_back(static_cast<char>((acc >> 4) & 0xFF));
            break;
        case 3:
            out.push_back(static_cast<char>((acc >> 10) & 0xFF));
            out.push_back(static_cast<char>((acc >> 2) & 0xFF));
            break;
    }
    return true;
}

std::string base64Encode(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        // The uint8_t casts keep bytes above 127 from sign-extending into the neighbouring fields.
        uint32_t v = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8) |
                     uint32_t(uint8_t(in[i + 2]));
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    size_t rest = in.size() - i;
    if (rest) {
        uint32_t v = uint32_t(uint8_t(in[i])) << 16;
        if (rest == 2) v |= uint32_t(uint8_t(in[i + 1])) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

}  // namespace eng
