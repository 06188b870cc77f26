#include "gex/Utils.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/base/AssetLog.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/storage/FileUtils.h"

namespace gex {

namespace {
const char* const kErrorFrame = "error.png";

std::function<void(const std::string&)>& missingFrameListener() {
    static std::function<void(const std::string&)> listener;
    return listener;
}

// Stands in for a missing "error.png", so a missing frame still shows a
// picture that nobody mistakes for game art.
eng::Texture2D* builtInErrorTexture() {
    const uint8_t m[4] = {255, 0, 255, 255};
    const uint8_t k[4] = {0, 0, 0, 255};
    uint8_t rgba[16];
    const uint8_t* order[4] = {m, k, k, m};
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) rgba[i * 4 + c] = order[i][c];
    }
    eng::Texture2D* texture = eng::Texture2D::createWithRGBA(rgba, sizeof rgba, 2, 2);
    if (texture) texture->setAliasTexParameters();
    return texture;
}
}  // namespace

eng::SpriteFrame* safeSpriteFrame(const std::string& name) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    if (eng::SpriteFrame* frame = frames.getSpriteFrameByName(name)) return frame;
    if (name != kErrorFrame) {
        if (missingFrameListener()) missingFrameListener()(name);
        eng::logBadAssetLine(
            eng::frameReportKey(name),
            "sprite frame \"" + name +
                "\" is in no loaded sprite sheet. Fallback: " + "the error picture.");
    }
    if (eng::SpriteFrame* frame = frames.getSpriteFrameByName(kErrorFrame)) return frame;

    // The error picture may be shipped as a file; without one it is drawn
    // here, and that is no fault worth a log line.
    eng::TextureCache& textures = eng::TextureCache::getInstance();
    eng::TextureRegion region;
    if (eng::FileUtils::getInstance().exists(kErrorFrame) || textures.isPacked(kErrorFrame))
        region = textures.getRegion(kErrorFrame);
    if (!region) {
        region.texture = builtInErrorTexture();
        region.rect = eng::Rect(eng::Vec2::ZERO, region.texture->getContentSize());
    }
    eng::SpriteFrame* frame = eng::SpriteFrame::createWithTexture(region.texture, region.rect);
    // The cache keeps it, so the picture is made at most once.
    frames.addSpriteFrame(frame, kErrorFrame);
    return frame;
}

void setMissingFrameListener(std::function<void(const std::string& name)> listener) {
    missingFrameListener() = std::move(listener);
}

std::string int2str(int n) {
    // The same digits as "%d", without a format string to read.
    char buf[16];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

int str2int(const std::string& text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // The magnitude stops growing once past INT_MIN's, so no run of digits
    // overflows it (the count-up reads the score label this way hundreds of
    // times in a frame).
    constexpr unsigned long long kLargest = static_cast<unsigned long long>(INT_MAX) + 1;
    unsigned long long magnitude = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
        if (digit > 9) break;
        if (magnitude <= kLargest) magnitude = magnitude * 10 + digit;
    }
    if (negative) return magnitude >= kLargest ? INT_MIN : -static_cast<int>(magnitude);
    return magnitude >= kLargest ? INT_MAX : static_cast<int>(magnitude);
}

bool isRandTrue(int a, int b) {
    if (a == 0 || b == 0) return false;
    long r = lrand48() % b;
    return r < static_cast<long>(a) - 1;
}

eng::Vec2 anNodeP(const eng::Node* node, const eng::Vec2& f) {
    if (!node) return eng::Vec2::ZERO;
    const eng::Size& size = node->getContentSize();
    return node->getPosition() - node->getAnchorPointInPoints() +
           eng::Vec2(f.x * size.width, f.y * size.height);
}

}  // namespace gex
