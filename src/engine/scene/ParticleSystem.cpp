#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/AssetLog.h"
#include "engine/formats/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.f;

// Particles die once their time runs out; a zero or negative life would
// divide by zero when spreading a change over it, so it is this instead
// (the particle then lives for no visible time).
constexpr float kShortestLife = 1e-4f;

uint64_t& defaultSeed() {
    static uint64_t seed = 0x5eed;
    return seed;
}

uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// NaN reads as 0, so a damaged value never reaches a float-to-int cast.
float clamp01(float v) {
    return v > 0 ? (v < 1 ? v : 1) : 0;
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(clamp01(v) * 255.f + 0.5f);
}

Color4F randomColor(const Color4F& base, const Color4F& var, float r0, float r1, float r2,
                    float r3) {
    return Color4F(clamp01(base.r + var.r * r0), clamp01(base.g + var.g * r1),
                   clamp01(base.b + var.b * r2), clamp01(base.a + var.a * r3));
}

// Particle storage of finished systems, kept for the next ones: a pop makes
// two systems a tile, all in one frame, and each would otherwise allocate
// (and later free) its particles. At most kSpareBuffers are kept.
constexpr size_t kSpareBuffers = 256;
std::vector<std::vector<ParticleSystem::Particle>>& spareParticleBuffers() {
    // Never destroyed: systems may still be released after static destructors run.
    static auto* spares = new std::vector<std::vector<ParticleSystem::Particle>>();
    return *spares;
}

// The quads of the system being drawn: the renderer copies them at once, so
// one buffer serves every system (drawing happens on one thread).
std::vector<V3F_C4B_T2F_Quad>& quadScratch() {
    static auto* quads = new std::vector<V3F_C4B_T2F_Quad>();
    return *quads;
}

}  // namespace

const std::shared_ptr<const ParticleConfig>& ParticleSystem::emptyConfig() {
    static const auto* empty =
        new std::shared_ptr<const ParticleConfig>(std::make_shared<const ParticleConfig>());
    return *empty;
}

ParticleSystem::~ParticleSystem() {
    auto& spares = spareParticleBuffers();
    if (_particles.capacity() == 0 || spares.size() >= kSpareBuffers) return;
    if (spares.capacity() == 0) spares.reserve(kSpareBuffers);
    _particles.clear();
    spares.push_back(std::move(_particles));
}

void ParticleSystem::setDefaultSeed(uint32_t seed) {
    defaultSeed() = seed;
}

void ParticleSystem::setSeed(uint32_t seed) {
    uint64_t s = seed;
    _rng = splitmix(s) | 1;  // xorshift must not start at 0
}

// Inline: an emitted particle draws about twenty of them.
inline float ParticleSystem::random11() {
    // xorshift64*: fast, and the same sequence on every platform.
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    uint32_t bits = uint32_t((_rng * 0x2545F4914F6CDD1Dull) >> 40);  // 24 bits
    return float(bits) / float(1u << 23) - 1.f;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* ps = new ParticleSystem();
    if (ps->initWithFile(plistFile)) {
        ps->autorelease();
        return ps;
    }
    delete ps;
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                 const std::string& sourcePath) {
    auto* ps = new ParticleSystem();
    if (ps->initWithConfig(config, sourcePath)) {
        ps->autorelease();
        return ps;
    }
    delete ps;
    return nullptr;
}

namespace {

// Parsed particle files by path: a tile pop makes two systems and the level
// end makes dozens in one frame, which must not each read and decode a file.
struct CachedConfig {
    std::shared_ptr<const ParticleConfig> config;
    ParticleSystem::TextureLookup texture;
};
std::unordered_map<std::string, CachedConfig>& configCache() {
    static std::unordered_map<std::string, CachedConfig> cache;
    return cache;
}

}  // namespace

void ParticleSystem::purgeCachedData() {
    configCache().clear();
}

namespace {

// The parsed file from the cache, read and kept on first use; null (and
// nothing kept) when it cannot be read.
CachedConfig* cachedConfig(const std::string& plistFile) {
    auto& cache = configCache();
    auto it = cache.find(plistFile);
    if (it == cache.end()) {
        ParticleConfig config = ParticleConfig::load(plistFile);
        if (!config.valid) {
            // Not cached: the file may appear later.
            logBadAsset(
                plistFile,
                FileUtils::getInstance().exists(plistFile) ? "not a particle file" : "missing",
                "no particles are shown");
            return nullptr;
        }
        it = cache
                 .emplace(plistFile,
                          CachedConfig{std::make_shared<const ParticleConfig>(std::move(config)),
                                       ParticleSystem::TextureLookup()})
                 .first;
    }
    return &it->second;
}

}  // namespace

bool ParticleSystem::preloadFile(const std::string& plistFile) {
    return cachedConfig(plistFile) != nullptr;
}

bool ParticleSystem::keepSpareStorage(const std::string& plistFile, size_t systems) {
    const CachedConfig* cached = cachedConfig(plistFile);
    if (!cached) return false;
    const size_t particles =
        size_t(std::clamp(cached->config->maxParticles, 0, ParticleConfig::kMaxParticles));
    auto& spares = spareParticleBuffers();
    if (spares.capacity() == 0) spares.reserve(kSpareBuffers);
    systems = std::min(systems, kSpareBuffers);
    size_t ready = 0;
    for (auto& buffer : spares) {
        if (ready == systems) break;
        buffer.reserve(particles);
        ++ready;
    }
    for (; ready < systems; ++ready) {
        spares.emplace_back();
        spares.back().reserve(particles);
    }
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    CachedConfig* cached = cachedConfig(plistFile);
    return cached && initWithSharedConfig(cached->config, plistFile, &cached->texture);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& sourcePath) {
    return initWithSharedConfig(std::make_shared<const ParticleConfig>(config), sourcePath);
}

bool ParticleSystem::initWithSharedConfig(std::shared_ptr<const ParticleConfig> shared,
                                          const std::string& sourcePath, TextureLookup* known) {
    const ParticleConfig& config = *shared;
    if (!config.valid || config.maxParticles <= 0 || !Node::init()) return false;
    _config = std::move(shared);
    _totalParticles = config.maxParticles;
    auto& spares = spareParticleBuffers();
    if (_particles.capacity() == 0 && !spares.empty()) {
        _particles = std::move(spares.back());
        spares.pop_back();
    }
    _particles.reserve(size_t(_totalParticles));
    // Room for the quads of the most particles it can have, made with the
    // system rather than grown in the frames that draw its first particles.
    if (quadScratch().size() < size_t(_totalParticles))
        quadScratch().resize(size_t(_totalParticles));
    _mode = config.emitterType == ParticleConfig::Radial ? Mode::RADIUS : Mode::GRAVITY;
    switch (config.positionType) {
        case 1:
            _positionType = PositionType::RELATIVE;
            break;
        case 2:
            _positionType = PositionType::GROUPED;
            break;
        default:
            _positionType = PositionType::FREE;
            break;
    }
    _duration = config.duration;
    _life = config.particleLifespan;
    _lifeVar = config.particleLifespanVariance;
    // Without an explicit rate, a full system's worth of particles per life.
    _emissionRate = config.emissionRate > 0 ? config.emissionRate
                    : _life > 0             ? float(_totalParticles) / _life
                                            : 0;
    _angle = config.angle;
    _angleVar = config.angleVariance;
    _posVar = config.sourcePositionVariance;
    _gravity = config.gravity;
    _speed = config.speed;
    _speedVar = config.speedVariance;
    _startColor = config.startColor;
    _startColorVar = config.startColorVariance;
    _endColor = config.finishColor;
    _endColorVar = config.finishColorVariance;
    _startSize = config.startParticleSize;
    _startSizeVar = config.startParticleSizeVariance;
    _endSize = config.finishParticleSize;
    _endSizeVar = config.finishParticleSizeVariance;
    // The editor's emitter position is where the effect sits until placed.
    setPosition(config.sourcePosition);

    // Editors think in straight alpha, so the file's blend function applies
    // as written; a missing or unknown factor falls back to plain alpha.
    if (blend::isValidFactor(config.blendFuncSource) &&
        blend::isValidFactor(config.blendFuncDestination) &&
        !(config.blendFuncSource == blend::ZERO && config.blendFuncDestination == blend::ZERO)) {
        _blend = BlendFunc{config.blendFuncSource, config.blendFuncDestination};
    } else {
        _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
    loadTexture(sourcePath, known);

    setSeed(uint32_t(splitmix(defaultSeed())));
    _active = true;
    scheduleUpdate();
    return true;
}

void ParticleSystem::loadTexture(const std::string& sourcePath, TextureLookup* known) {
    TextureCache& cache = TextureCache::getInstance();
    // The systems of one file all find the same texture: a pop makes
    // hundreds at once, each of which would look it up by name again.
    if (known && known->generation == cache.generation()) {
        _texture = known->texture;
        _uv = known->uv;
        return;
    }
    auto remember = [&] {
        if (!known || !_texture) return;  // a failure is looked up (and logged) again
        known->generation = cache.generation();
        known->texture = _texture.get();
        known->uv = _uv;
    };
    // Particle textures are kept with straight alpha (unlike sprites), under
    // keys of their own so they never collide with the premultiplied copy
    // of the same picture.
    const std::string& name = _config->texturePath;
    // A picture packed into the atlas is drawn from there (premultiplied,
    // as every atlas picture), so the particles share the sprites' draw calls.
    if (!name.empty() && cache.isPacked(name)) {
        const TextureRegion region = cache.getRegion(name);
        if (region) {
            const float w = float(region.texture->getPixelsWide()),
                        h = float(region.texture->getPixelsHigh());
            _texture = region.texture;
            _uv = Rect(region.rect.origin.x / w, region.rect.origin.y / h,
                       region.rect.size.width / w, region.rect.size.height / h);
            remember();
            return;
        }
    }
    std::string key = "particle:" + (name.empty() ? sourcePath + "#texture" : name);
    if (Texture2D* cached = cache.getTextureForKey(key)) {
        _texture = cached;
        remember();
        return;
    }
    Image image;
    bool ok = !name.empty() && FileUtils::getInstance().exists(name) && image.initWithFile(name);
    if (!ok && !_config->textureImageBytes.empty())
        ok = image.initWithBytes(_config->textureImageBytes);
    if (!ok) {
        // A file that names no picture at all means plain squares.
        if (!name.empty() || !_config->textureImageBytes.empty()) {
            logBadAsset(sourcePath,
                        name.empty() ? std::string("its embedded picture cannot be decoded")
                                     : "its picture " + name + " is missing or not a picture",
                        "its particles draw as plain squares");
        }
        return;
    }
    Texture2D* tex = Texture2D::createWithRGBA(image.pixels().data(), image.pixels().size(),
                                               image.width(), image.height(), false);
    if (!tex) return;
    cache.addTexture(tex, key);
    _texture = tex;
    remember();
}

void ParticleSystem::setTotalParticles(int count) {
    _totalParticles = std::clamp(count, 0, ParticleConfig::kMaxParticles);
    if (_particles.size() > size_t(_totalParticles)) _particles.resize(size_t(_totalParticles));
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

Vec2 ParticleSystem::emitterPosition() const {
    switch (_positionType) {
        case PositionType::FREE:
            return convertToWorldSpace(Vec2::ZERO);
        case PositionType::RELATIVE:
            return getPosition();
        case PositionType::GROUPED:
            break;
    }
    return Vec2::ZERO;
}

Vec2 ParticleSystem::drawPosition(const Particle& p, const Vec2& emitter,
                                  const AffineTransform& worldToNode) const {
    switch (_positionType) {
        case PositionType::FREE:
            return worldToNode.apply(p.startPos) + p.pos;
        case PositionType::RELATIVE:
            return p.pos + (p.startPos - emitter);
        case PositionType::GROUPED:
            break;
    }
    return p.pos;
}

Vec2 ParticleSystem::getParticlePosition(size_t i) const {
    if (i >= _particles.size()) return Vec2::ZERO;
    AffineTransform worldToNode;
    if (_positionType == PositionType::FREE) worldToNode = getWorldToNodeTransform();
    return drawPosition(_particles[i], emitterPosition(), worldToNode);
}

void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(kShortestLife, _life + _lifeVar * random11());
    const float life = p.timeToLive;

    p.pos = Vec2(_posVar.x * random11(), _posVar.y * random11());

    float r0 = random11(), r1 = random11(), r2 = random11(), r3 = random11();
    Color4F start = randomColor(_startColor, _startColorVar, r0, r1, r2, r3);
    r0 = random11();
    r1 = random11();
    r2 = random11();
    r3 = random11();
    Color4F end = randomColor(_endColor, _endColorVar, r0, r1, r2, r3);
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life,
                           (end.b - start.b) / life, (end.a - start.a) / life);

    float startSize = std::max(0.f, _startSize + _startSizeVar * random11());
    p.size = startSize;
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.f, _endSize + _endSizeVar * random11());
        p.deltaSize = (endSize - startSize) / life;
    }

    float startSpin = _config->rotationStart + _config->rotationStartVariance * random11();
    float endSpin = _config->rotationEnd + _config->rotationEndVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    float a = (_angle + _angleVar * random11()) * kDegToRad;
    if (_mode == Mode::GRAVITY) {
        float speed = _speed + _speedVar * random11();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel =
            _config->radialAcceleration + _config->radialAccelerationVariance * random11();
        p.tangentialAccel =
            _config->tangentialAcceleration + _config->tangentialAccelerationVariance * random11();
        if (_config->rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        float startRadius = _config->maxRadius + _config->maxRadiusVariance * random11();
        float endRadius = _config->minRadius + _config->minRadiusVariance * random11();
        p.radius = startRadius;
        p.deltaRadius = _config->minRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                            ? 0
                            : (endRadius - startRadius) / life;
        p.angle = a;
        p.degreesPerSecond =
            (_config->rotatePerSecond + _config->rotatePerSecondVariance * random11()) * kDegToRad;
    }
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0)) dt = 0;  // NaN and negative steps move nothing

    if (_active && _emissionRate > 0) {
        const float interval = 1.f / _emissionRate;
        const size_t capacity = size_t(_totalParticles);
        if (_particles.size() < capacity) _emitCounter += dt;
        // Found once, and only in a step that emits: it walks up the tree.
        bool emitterKnown = false;
        Vec2 emitter;
        while (_particles.size() < capacity && _emitCounter > interval) {
            if (!emitterKnown) {
                emitter = emitterPosition();
                emitterKnown = true;
            }
            addParticle();
            _particles.back().startPos = emitter;
            _emitCounter -= interval;
        }
        // A full system does not save up emissions for later.
        if (_particles.size() >= capacity) _emitCounter = 0;
        _elapsed += dt;
        if (_duration >= 0 && _duration < _elapsed) stopSystem();
    }

    // A zero of either sign plus +0 or a non-zero gravity gives the gravity
    // itself, so particles without radial or tangential acceleration skip
    // that part (its square root and divisions) and move exactly the same.
    auto plainZero = [](float g) { return g != 0 || !std::signbit(g); };
    const bool plainGravity = plainZero(_gravity.x) && plainZero(_gravity.y);
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter for additive-looking sparks, so the last
            // one takes the dead one's place.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            Vec2 accel = _gravity;
            // A finite offset gives a finite direction, whose products with
            // zero are zeros; anything else takes the whole sum.
            if (!(p.radialAccel == 0 && p.tangentialAccel == 0 && plainGravity &&
                  std::isfinite(p.pos.x) && std::isfinite(p.pos.y))) {
                float len = p.pos.length();
                Vec2 radial = len > 0 ? p.pos / len : Vec2::ZERO;
                Vec2 tangential(-radial.y, radial.x);
                accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
            }
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (!_active && _particles.empty() && _autoRemoveOnFinish && getParent()) {
        unscheduleUpdate();
        // Removal may drop the last reference; keep this object alive until
        // the frame ends, since we are still inside its update.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || _particles.empty() || getDisplayedOpacity() == 0) return;
    const bool premultipliedTexture = _texture && _texture->hasPremultipliedAlpha();
    BlendFunc blendFunc = _blend;
    if (premultipliedTexture && blendFunc.src == blend::SRC_ALPHA) blendFunc.src = blend::ONE;
    // Additive light over a premultiplied texture is the usual blend with
    // an alpha of 0: colour + destination × (1 − 0). Drawn that way it
    // shares a draw call with everything else on the texture (the tiles'
    // hearts and sparks, sprites of the same atlas).
    const bool additiveAsOver =
        premultipliedTexture && blendFunc == BlendFunc{blend::ONE, blend::ONE};
    if (additiveAsOver) blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    // Only relative particles are placed from the emitter; free ones go
    // back from the world through the transform this node is drawn with.
    const Vec2 emitter = _positionType == PositionType::RELATIVE ? getPosition() : Vec2::ZERO;
    AffineTransform worldToNode;
    if (_positionType == PositionType::FREE) worldToNode = world.inverse();
    const Color3B& tint = getDisplayedColor();
    const float tintR = float(tint.r), tintG = float(tint.g), tintB = float(tint.b);
    const float opacity = float(getDisplayedOpacity()) / 255.f;
    const float u0 = _uv.origin.x, u1 = _uv.getMaxX(), v0 = _uv.origin.y, v1 = _uv.getMaxY();

    std::vector<V3F_C4B_T2F_Quad>& quads = quadScratch();
    if (quads.size() < _particles.size()) quads.resize(_particles.size());
    size_t n = 0;
    for (const Particle& p : _particles) {
        if (!(p.size > 0)) continue;
        const Vec2 center = drawPosition(p, emitter, worldToNode);

        float a = clamp01(p.color.a) * opacity;
        float r = clamp01(p.color.r) * tintR / 255.f, g = clamp01(p.color.g) * tintG / 255.f,
              b = clamp01(p.color.b) * tintB / 255.f;
        if (premultipliedTexture) {
            r *= a;
            g *= a;
            b *= a;
        }
        const Color4B c(toByte(r), toByte(g), toByte(b), additiveAsOver ? 0 : toByte(a));

        const float h = p.size * 0.5f;
        float cs = 1, sn = 0;
        if (p.rotation != 0) {
            float rad = -p.rotation * kDegToRad;  // clockwise degrees
            cs = std::cos(rad);
            sn = std::sin(rad);
        }
        // The corners (±h, ±h) turned by the rotation: each is the centre
        // plus or minus h·cos and h·sin, products that only change sign.
        const float hc = h * cs, hs = h * sn;
        auto corner = [&](V3F_C4B_T2F& out, float x, float y, float u, float v) {
            const Vec2 w = world.apply(Vec2(x, y));
            out.x = w.x;
            out.y = w.y;
            out.z = 0;
            out.color = c;
            out.u = u;
            out.v = v;
        };
        V3F_C4B_T2F_Quad& q = quads[n++];
        corner(q.bl, center.x - hc + hs, center.y - hs - hc, u0, v1);
        corner(q.br, center.x + hc + hs, center.y + hs - hc, u1, v1);
        corner(q.tl, center.x - hc - hs, center.y - hs + hc, u0, v0);
        corner(q.tr, center.x + hc - hs, center.y + hs + hc, u1, v0);
    }
    if (n) renderer->drawQuads(_texture.get(), nullptr, blendFunc, quads.data(), n);
}

}  // namespace eng
