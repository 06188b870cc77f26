/*
 * Fills a flat ParticleConfig from the text of a particle property list. The text becomes a Plist
 * tree first, and each setting is then looked up by key through helpers that bound the numbers and
 * gather colour channels. An embedded texture arrives either as base64 text or as decoded bytes,
 * and both routes end in the same check for PNG data, with inflating in between when needed. A
 * root that is not a dict gives the default config, while a bad texture only leaves its bytes
 * empty.
 */
#include "engine/formats/ParticleConfig.h"

#include <algorithm>
#include <cmath>

#include "engine/formats/AssetPath.h"
#include "engine/formats/Base64.h"
#include "engine/formats/Inflate.h"
#include "engine/formats/Plist.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {

// Embedded textures are small; this bounds a crafted one.
constexpr size_t kMaxEmbeddedImage = size_t(16) << 20;

// A missing or unreadable value arrives as getDouble's default of 0. The text 1e999 parses to
// infinity and also becomes 0, while 1e50 is finite and is cut to 1e30.
float num(const Plist& d, std::string_view key) {
    double v = d.getDouble(key);
    if (!std::isfinite(v)) return 0;
    // Keep within float range so later arithmetic stays finite.
    if (v > 1e30) return 1e30f;
    if (v < -1e30) return -1e30f;
    return static_cast<float>(v);
}

Color4F color(const Plist& d, const char* prefix) {
    std::string p = prefix;
    return Color4F(num(d, p + "Red"), num(d, p + "Green"), num(d, p + "Blue"), num(d, p + "Alpha"));
}

// Editors embed PNG; that is also the only compressed format Image reads.
bool looksLikePicture(std::string_view b) {
    return b.size() >= 8 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n";
}

// The signature is tested again after inflating, because a sound stream may still hold something
// other than a picture.
std::string decodeImageBytes(std::string_view raw) {
    if (raw.empty()) return std::string();
    if (looksLikePicture(raw)) return std::string(raw);
    std::string out;
    if (inflateData(raw, out, DeflateWrapper::Auto, kMaxEmbeddedImage) && looksLikePicture(out))
        return out;
    return std::string();
}

}  // namespace

std::string ParticleConfig::decodeEmbeddedImage(std::string_view base64Text) {
    std::string raw;
    if (!base64Decode(base64Text, raw)) return std::string();
    return decodeImageBytes(raw);
}

ParticleConfig ParticleConfig::parse(std::string_view xml, const std::string& filePath) {
    ParticleConfig c;
    Plist d = Plist::parse(xml);
    if (!d.isDict()) return c;
    c.valid = true;

    float count = num(d, "maxParticles");
    // The range is checked while the value is still a float, since converting an out-of-range
    // float to int is undefined. So 250.7 gives 250, -5 gives 0 and 1e9 gives kMaxParticles.
    c.maxParticles = count <= 0 ? 0 : count >= kMaxParticles ? kMaxParticles : int(count);
    c.duration = num(d, "duration");
    c.emissionRate = std::max(0.f, num(d, "emissionRate"));
    c.angle = num(d, "angle");
    c.angleVariance = num(d, "angleVariance");
    float src = num(d, "blendFuncSource"), dst = num(d, "blendFuncDestination");
    // Out-of-range values become 0 before the unsigned cast: 770 stays 770, but -1 and 70000 both
    // give 0.
    c.blendFuncSource = src > 0 && src < 65536 ? uint32_t(src) : 0;
    c.blendFuncDestination = dst > 0 && dst < 65536 ? uint32_t(dst) : 0;
    c.startColor = color(d, "startColor");
    c.startColorVariance = color(d, "startColorVariance");
    c.finishColor = color(d, "finishColor");
    c.finishColorVariance = color(d, "finishColorVariance");
    c.startParticleSize = num(d, "startParticleSize");
    c.startParticleSizeVariance = num(d, "startParticleSizeVariance");
    c.finishParticleSize = num(d, "finishParticleSize");
    c.finishParticleSizeVariance = num(d, "finishParticleSizeVariance");
    c.sourcePosition = Vec2(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
    c.sourcePositionVariance =
        Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    c.rotationStart = num(d, "rotationStart");
    c.rotationStartVariance = num(d, "rotationStartVariance");
    c.rotationEnd = num(d, "rotationEnd");
    c.rotationEndVariance = num(d, "rotationEndVariance");
    c.emitterType = d.getInt("emitterType") == Radial ? Radial : Gravity;

    c.gravity = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    c.speed = num(d, "speed");
    c.speedVariance = num(d, "speedVariance");
    c.radialAcceleration = num(d, "radialAcceleration");
    // The file's key is shorter than the field name, here and for the tangential variance. A key
    // changed to match the field would silently read as 0.
    c.radialAccelerationVariance = num(d, "radialAccelVariance");
    c.tangentialAcceleration = num(d, "tangentialAcceleration");
    c.tangentialAccelerationVariance = num(d, "tangentialAccelVariance");
    c.rotationIsDir = d.getBool("rotationIsDir");

    c.maxRadius = num(d, "maxRadius");
    c.maxRadiusVariance = num(d, "maxRadiusVariance");
    c.minRadius = num(d, "minRadius");
    c.minRadiusVariance = num(d, "minRadiusVariance");
    c.rotatePerSecond = num(d, "rotatePerSecond");
    c.rotatePerSecondVariance = num(d, "rotatePerSecondVariance");

    c.particleLifespan = num(d, "particleLifespan");
    c.particleLifespanVariance = num(d, "particleLifespanVariance");
    // has() keeps a missing key (-1) apart from a written 0.
    c.positionType = d.has("positionType") ? d.getInt("positionType") : -1;
    c.yCoordFlipped = d.getInt("yCoordFlipped") == 1;

    c.textureFileName = d.getString("textureFileName");
    if (!c.textureFileName.empty())
        c.texturePath = resolveAssetReference(filePath, c.textureFileName);
    // This refers into d or to the shared null value, so a missing key simply fails both tests
    // below.
    const Plist& embedded = d["textureImageData"];
    if (embedded.isString() && !embedded.asString().empty()) {
        c.textureImageBytes = decodeEmbeddedImage(embedded.asString());
    } else if (embedded.type() == Plist::Type::Data) {
        // Already base64-decoded by the property-list reader.
        c.textureImageBytes = decodeImageBytes(embedded.data());
    }
    return c;
}

// A missing file and an empty one look alike here; both return with valid still false.
ParticleConfig ParticleConfig::load(const std::string& filePath) {
    std::string text = FileUtils::getInstance().readAll(filePath);
    if (text.empty()) return ParticleConfig();
    return parse(text, filePath);
}

}  // namespace eng
