#include "engine/base/Crc32.h"

#include <array>

namespace eng {

namespace {

// t[0] is the usual byte table; t[k][b] is the CRC of byte b followed by k
// zero bytes, so eight table reads advance eight bytes at once.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

const Tables& tables() {
    static const Tables t = [] {
        Tables x{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            x[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n)
            for (int k = 1; k < 8; ++k) x[k][n] = x[0][x[k - 1][n] & 0xFF] ^ (x[k - 1][n] >> 8);
        return x;
    }();
    return t;
}

}  // namespace

uint32_t crc32Of(std::string_view data, uint32_t crc) {
    const Tables& t = tables();
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    size_t n = data.size();
    crc = ~crc;
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t lo = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                   uint32_t(p[3]) << 24);
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace eng
