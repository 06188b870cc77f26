#include "data/SaveCipher.h"

#include <array>
#include <cstdint>
#include <vector>

// A permutation of A-Z a-z 0-9 - _ : characters that need no escaping in JSON,
// file names, URLs or browser storage, so the stored text passes through every
// host's settings backend unchanged.
const char kSaveAlphabet[] = "Jo15ZFl_qzY4d3MNn6kWcOamPXUDAve9bQLrxSsi8hfEw0T2CVtBgRp-KH7GyujI";
static_assert(sizeof(kSaveAlphabet) == 65, "the save alphabet has 64 characters");

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

using Key = std::array<uint32_t, 4>;

Key keyWords(const std::string& key) {
    unsigned char raw[16] = {};
    for (size_t i = 0; i < key.size() && i < 16; ++i) raw[i] = static_cast<unsigned char>(key[i]);
    Key k{};
    for (int i = 0; i < 4; ++i) {
        k[i] = uint32_t(raw[4 * i]) | uint32_t(raw[4 * i + 1]) << 8 |
               uint32_t(raw[4 * i + 2]) << 16 | uint32_t(raw[4 * i + 3]) << 24;
    }
    return k;
}

// Little-endian words of bytes, zero padded to a whole word.
std::vector<uint32_t> toWords(const std::string& bytes, size_t extraWords) {
    std::vector<uint32_t> v((bytes.size() + 3) / 4 + extraWords, 0);
    const size_t whole = bytes.size() / 4;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t w = 0; w < whole; ++w, b += 4)
        v[w] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    for (size_t i = whole * 4; i < bytes.size(); ++i)
        v[i / 4] |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
    return v;
}

std::string toBytes(const std::vector<uint32_t>& v, size_t length) {
    std::string out(length, '\0');
    const size_t whole = length / 4;
    char* o = out.data();
    for (size_t w = 0; w < whole; ++w, o += 4) {
        const uint32_t x = v[w];
        o[0] = static_cast<char>(x & 0xFF);
        o[1] = static_cast<char>((x >> 8) & 0xFF);
        o[2] = static_cast<char>((x >> 16) & 0xFF);
        o[3] = static_cast<char>(x >> 24);
    }
    for (size_t i = whole * 4; i < length; ++i)
        out[i] = static_cast<char>((v[i / 4] >> (8 * (i % 4))) & 0xFF);
    return out;
}

// One word's step, with its key word (k[(p & 3) ^ e] for word p).
inline uint32_t mixWith(uint32_t sum, uint32_t y, uint32_t z, uint32_t key) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key ^ z));
}

inline uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const Key& k) {
    return mixWith(sum, y, z, k[(p & 3) ^ e]);
}

// The save runs at every settled move: the loop keeps the running words in
// registers and picks the round's four key words once, not per word.
void encipherWords(std::vector<uint32_t>& words, const Key& k) {
    const size_t n = words.size();
    if (n < 2) return;
    uint32_t* v = words.data();
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        // The key word for word p is k[(p & 3) ^ e]: a round sees these four
        // in turn.
        const uint32_t rk[4] = {k[e], k[1 ^ e], k[2 ^ e], k[3 ^ e]};
        size_t p = 0;
        uint32_t y;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mixWith(sum, y, z, rk[p & 3]);
        }
        y = v[0];
        z = v[n - 1] += mixWith(sum, y, z, rk[p & 3]);
    }
}

void decipherWords(std::vector<uint32_t>& v, const Key& k) {
    const size_t n = v.size();
    if (n < 2) return;
    const uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    while (sum != 0) {
        const uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            const uint32_t z = v[p - 1];
            y = v[p] -= mix(sum, y, z, p, e, k);
        }
        const uint32_t z = v[n - 1];
        y = v[0] -= mix(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

// Character -> value, -1 for characters outside the alphabet.
const std::array<int8_t, 256>& decodeTable() {
    static const std::array<int8_t, 256> table = [] {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kSaveAlphabet[i])] = static_cast<int8_t>(i);
        return t;
    }();
    return table;
}

}  // namespace

std::string xxteaEncipher(const std::string& plain, const std::string& key) {
    std::vector<uint32_t> v = toWords(plain, 1);
    // The length word is 32 bits; a record never comes near that size.
    v.back() = static_cast<uint32_t>(plain.size());
    encipherWords(v, keyWords(key));
    return toBytes(v, v.size() * 4);
}

bool xxteaDecipher(const std::string& cipher, const std::string& key, std::string& out) {
    std::vector<uint32_t> v = toWords(cipher, 0);
    const size_t n = v.size();
    if (n == 0) return false;
    decipherWords(v, keyWords(key));
    // The length word must describe a plaintext that fills the words before it
    // up to its last (partly used) word: 4n-7 .. 4n-4 bytes.
    const uint64_t m = v[n - 1];
    const uint64_t maxLen = 4 * uint64_t(n) - 4;
    const uint64_t minLen = 4 * uint64_t(n) < 7 ? 0 : 4 * uint64_t(n) - 7;
    if (m < minLen || m > maxLen) return false;
    out = toBytes(v, static_cast<size_t>(m));
    return true;
}

std::string base64_encode(const unsigned char* bytes, size_t length) {
    if (bytes == nullptr || length == 0) return {};
    std::string out((length + 2) / 3 * 4, kSaveFill);
    char* o = &out[0];
    const char* a = kSaveAlphabet;
    size_t i = 0;
    for (; i + 3 <= length; i += 3, o += 4) {
        const uint32_t g = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        o[0] = a[(g >> 18) & 63];
        o[1] = a[(g >> 12) & 63];
        o[2] = a[(g >> 6) & 63];
        o[3] = a[g & 63];
    }
    // A final 1 or 2 bytes give 2 or 3 characters; the fill is already there.
    const size_t rest = length - i;
    if (rest > 0) {
        const uint32_t g =
            uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0u);
        o[0] = a[(g >> 18) & 63];
        o[1] = a[(g >> 12) & 63];
        if (rest == 2) o[2] = a[(g >> 6) & 63];
    }
    return out;
}

std::string base64_decode(const std::string& text) {
    const auto& table = decodeTable();
    size_t dataLen = text.find(kSaveFill);
    if (dataLen == std::string::npos) dataLen = text.size();
    const size_t rest = dataLen % 4;
    if (rest == 1) return {};
    if (dataLen < text.size()) {
        // Fill is only ever written to complete the last group, so exactly
        // 4 - rest fill characters and nothing after them.
        const size_t fill = text.size() - dataLen;
        if (rest == 0 || fill != 4 - rest) return {};
        for (size_t i = dataLen; i < text.size(); ++i) {
            if (text[i] != kSaveFill) return {};
        }
    }

    const size_t full = dataLen / 4;
    std::string out(full * 3 + (rest == 0 ? 0 : rest - 1), '\0');
    char* o = &out[0];
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t g = 0; g < full; ++g, in += 4, o += 3) {
        const int v0 = table[in[0]], v1 = table[in[1]], v2 = table[in[2]], v3 = table[in[3]];
        if ((v0 | v1 | v2 | v3) < 0) return {};
        const uint32_t group =
            uint32_t(v0) << 18 | uint32_t(v1) << 12 | uint32_t(v2) << 6 | uint32_t(v3);
        o[0] = static_cast<char>((group >> 16) & 0xFF);
        o[1] = static_cast<char>((group >> 8) & 0xFF);
        o[2] = static_cast<char>(group & 0xFF);
    }
    if (rest >= 2) {
        const int v0 = table[in[0]], v1 = table[in[1]], v2 = rest == 3 ? table[in[2]] : 0;
        if ((v0 | v1 | v2) < 0) return {};
        const uint32_t group = uint32_t(v0) << 18 | uint32_t(v1) << 12 | uint32_t(v2) << 6;
        // The encoder leaves the bits below the last whole byte zero.
        if (group & (rest == 2 ? 0xFFFFu : 0xFFu)) return {};
        o[0] = static_cast<char>((group >> 16) & 0xFF);
        if (rest == 3) o[1] = static_cast<char>((group >> 8) & 0xFF);
    }
    return out;
}

std::string xxtea_encrypt(const std::string& text, const std::string& key) {
    const std::string cipher = xxteaEncipher(text, key);
    return base64_encode(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size());
}

std::string xxtea_decrypt(const std::string& text, const std::string& key) {
    std::string plain;
    if (!xxteaDecipher(base64_decode(text), key, plain)) return "false_false";
    return plain;
}
