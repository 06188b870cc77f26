#pragma once
// Particle emitter settings from the property-list files that particle
// editors write. Plain data; the particle system node simulates it.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

struct ParticleConfig {
    enum EmitterType { Gravity = 0, Radial = 1 };
    // More particles than this in one system is a damaged file, not an effect.
    static constexpr int kMaxParticles = 10000;

    bool valid = false;  // false when the file could not be read at all

    int maxParticles = 0;  // clamped to 0..kMaxParticles
    float duration = 0;    // seconds; -1 emits forever
    float emissionRate =
        0;  // particles per second when the file gives one; 0 = derive from count/life
    float angle = 0, angleVariance = 0;                      // degrees
    uint32_t blendFuncSource = 0, blendFuncDestination = 0;  // GL enum numbers as written
    Color4F startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};
    float startParticleSize = 0, startParticleSizeVariance = 0;
    float finishParticleSize = 0, finishParticleSizeVariance = 0;  // -1 keeps the start size
    Vec2 sourcePosition, sourcePositionVariance;
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    int emitterType = Gravity;  // 0 gravity, 1 radial (anything else reads as gravity)
    // gravity mode
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    bool rotationIsDir = false;
    // radial mode
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    float particleLifespan = 0, particleLifespanVariance = 0;
    int positionType = -1;  // as written; -1 when the file has none
    bool yCoordFlipped = false;

    // Texture: a file name as written and resolved against the particle
    // file's folder (empty if it would leave the asset tree), and/or the
    // embedded picture's file bytes (PNG only), already base64-decoded and
    // decompressed. Embedded data that cannot be decoded is left empty.
    std::string textureFileName;
    std::string texturePath;
    std::string textureImageBytes;

    // Reads a particle file's text. Keys that are missing read as zero;
    // non-finite numbers read as zero. Unreadable text gives valid == false.
    static ParticleConfig parse(std::string_view xml, const std::string& filePath);
    static ParticleConfig load(const std::string& filePath);

    // Turns a textureImageData value into picture bytes: base64, then gzip,
    // zlib or raw deflate, or no compression at all if the bytes already are
    // a picture. Empty when none of these work.
    static std::string decodeEmbeddedImage(std::string_view base64Text);
};

}  // namespace eng
