#include "gex/Utils.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/scene/Node.h"

namespace gex {

std::string int2str(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return buf;
}

int str2int(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so INT_MIN is reachable without overflow.
    long long value = 0;
    bool clamped = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (!clamped) {
            value = value * 10 - (text[i] - '0');
            if (value < static_cast<long long>(INT_MIN)) clamped = true;
        }
    }
    if (clamped) return negative ? INT_MIN : INT_MAX;
    if (negative) return static_cast<int>(value);
    return value < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
}

bool isRandTrue(int a, int b) {
    if (a == 0 || b == 0) return false;
    long r = lrand48() % b;
    return r < static_cast<long>(a) - 1;
}

eng::Vec2 anNodeP(const eng::Node* node, const eng::Vec2& f) {
    if (!node) return eng::Vec2::ZERO;
    const eng::Size& size = node->getContentSize();
    return node->getPosition() - node->getAnchorPointInPoints() + eng::Vec2(f.x * size.width, f.y * size.height);
}

}  // namespace gex
