// Particle files: every number read must be finite and the count bounded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/formats/ParticleConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::ParticleConfig c = eng::ParticleConfig::parse(text, "particles/p.plist");
    // Both ends are allowed: a count of 0 or of exactly kMaxParticles passes, -1 aborts.
    if (c.maxParticles < 0 || c.maxParticles > eng::ParticleConfig::kMaxParticles) std::abort();
    // The colour and gravity are each sampled through one component, startColor.r and gravity.y.
    const float values[] = {c.duration,
                            c.angle,
                            c.speed,
                            c.particleLifespan,
                            c.startColor.r,
                            c.gravity.y,
                            c.maxRadius,
                            c.rotatePerSecond,
                            c.startParticleSize,
                            c.finishParticleSizeVariance};
    for (float v : values) {
        // Catches NaN as well as both infinities. A range test such as v > limit would let NaN
        // through, since comparisons with it are false.
        if (!std::isfinite(v)) std::abort();
    }
    return 0;
}
