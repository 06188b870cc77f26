#pragma once
// Compares two RGBA pictures of the same size pixel by pixel, for tests
// that hold two ways of drawing to the same picture.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace eng::test {

struct PictureDiff {
    int maxChannel = 0;  // the largest difference of any channel
    size_t over = 0;     // pixels with a channel off by more than the tolerance
    std::string first;   // the first pixel over the tolerance, for the failure message
};

inline PictureDiff diffPictures(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                int width, int tolerance) {
    PictureDiff d;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i + 3 < n; i += 4) {
        int off = 0;
        for (int c = 0; c < 4; ++c) off = std::max(off, std::abs(int(a[i + c]) - int(b[i + c])));
        d.maxChannel = std::max(d.maxChannel, off);
        if (off <= tolerance) continue;
        if (d.over++ == 0) {
            char buf[160];
            const size_t p = i / 4;
            std::snprintf(buf, sizeof buf,
                          "first at x %zu, row %zu from the top: (%d,%d,%d,%d) vs (%d,%d,%d,%d)",
                          p % static_cast<size_t>(width), p / static_cast<size_t>(width), a[i],
                          a[i + 1], a[i + 2], a[i + 3], b[i], b[i + 1], b[i + 2], b[i + 3]);
            d.first = buf;
        }
    }
    return d;
}

}  // namespace eng::test
