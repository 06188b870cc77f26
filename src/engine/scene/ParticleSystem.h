#pragma once
// A particle emitter driven by a ParticleConfig (a particle editor's
// property-list file): gravity or radial motion, colours, sizes and spins
// that move from a start to an end value over each particle's life, each
// with its variance, drawn as one batch of textured quads.
//
// Time only moves in update(dt), which the node schedules for itself, so a
// test can step it frame by frame. The randomness comes from the system's
// own generator: the same seed and the same steps give the same particles.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/formats/ParticleConfig.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class ParticleSystem : public Node {
public:
    // Duration that never ends.
    static constexpr float DURATION_INFINITY = -1;
    // End size equal to the start size.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    // End radius equal to the start radius.
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;

    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    // Where living particles are kept when the emitter moves:
    //  FREE     — in the world: they stay where they were emitted;
    //  RELATIVE — in the emitter's parent: they follow the parent, not the emitter;
    //  GROUPED  — in the emitter: they move with it.
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    struct Particle {
        Vec2 pos;       // offset from where it started (node space)
        Vec2 startPos;  // the emitter's position at emission (world or parent space)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;  // degrees, clockwise
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0;  // radians
        float radius = 0, deltaRadius = 0;
    };

    // The particle file at an asset path; null when it cannot be read or
    // describes no particles.
    static ParticleSystem* create(const std::string& plistFile);
    // From settings already read; `sourcePath` names them for texture lookup.
    static ParticleSystem* createWithConfig(const ParticleConfig& config,
                                            const std::string& sourcePath = "");

    // Use create(); public so createAutoreleased<T>() can build it.
    ParticleSystem() = default;
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config, const std::string& sourcePath);

    // --- running
    // Advances emission and every particle by dt seconds.
    void update(float dt) override;
    // Stops emitting; living particles play out.
    void stopSystem();
    // Starts over: no particles, emitting again from time 0.
    void resetSystem();
    // True while emitting (until the duration runs out or stopSystem()).
    bool isActive() const { return _active; }
    bool isFull() const { return _particles.size() >= size_t(_totalParticles); }
    size_t getParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    // Where particle i is drawn now, in this node's space (its position type
    // applied); zero when out of range.
    Vec2 getParticlePosition(size_t i) const;
    // Removes the node from its parent once it has stopped and the last
    // particle has died.
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // Restarts the random sequence. Systems made without a call take their
    // seeds one after another from the process default (setDefaultSeed).
    void setSeed(uint32_t seed);
    static void setDefaultSeed(uint32_t seed);

    // --- settings (read from the file, changeable afterwards)
    Mode getEmitterMode() const { return _mode; }
    void setEmitterMode(Mode mode) { _mode = mode; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    int getTotalParticles() const { return _totalParticles; }
    // Capacity; living particles beyond it are dropped (clamped to 0..kMaxParticles).
    void setTotalParticles(int count);
    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float perSecond) { _emissionRate = perSecond > 0 ? perSecond : 0; }
    float getLife() const { return _life; }
    void setLife(float seconds) { _life = seconds; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float seconds) { _lifeVar = seconds; }
    float getAngle() const { return _angle; }
    void setAngle(float degrees) { _angle = degrees; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float degrees) { _angleVar = degrees; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& g) { _gravity = g; }
    float getSpeed() const { return _speed; }
    void setSpeed(float s) { _speed = s; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float s) { _speedVar = s; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float s) { _startSize = s; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float s) { _endSize = s; }
    // The settings the system was made from.
    const ParticleConfig& getConfig() const { return *_config; }
    // Forgets the parsed particle files kept between systems.
    static void purgeCachedData();
    // Reads a particle file into that cache now, as its first create() would,
    // without making a system (so no seed is drawn); false when it cannot be
    // read. For screens that know which files their busiest moment needs.
    static bool preloadFile(const std::string& plistFile);
    // Makes sure at least `systems` of the particle buffers kept from
    // finished systems (at most 256 are kept) have room for the file's
    // particles, so that many systems made later take their storage from
    // there instead of from fresh memory; reads the file as preloadFile
    // does. Calling it again with the same or a smaller count allocates
    // nothing. False when the file cannot be read.
    static bool keepSpareStorage(const std::string& plistFile, size_t systems);

    Texture2D* getTexture() const { return _texture.get(); }
    // Particles show the whole texture.
    void setTexture(Texture2D* texture) {
        _texture = texture;
        _uv = Rect(0, 0, 1, 1);
    }
    // The part of the texture each particle shows, in texture coordinates
    // (0-1, from the top left): all of it, or the picture's place in the atlas.
    const Rect& getTextureCoords() const { return _uv; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }

    void draw(Renderer* renderer, const AffineTransform& world) override;

    // The texture a file-cached config's systems draw with, as loadTexture
    // last found it; good while the texture cache's generation is unchanged.
    struct TextureLookup {
        uint64_t generation = 0;  // 0: not looked up
        Texture2D* texture = nullptr;
        Rect uv;
    };

private:
    void addParticle();
    inline float random11();       // uniform in [-1, 1]
    Vec2 emitterPosition() const;  // what startPos is measured in, now
    Vec2 drawPosition(const Particle& p, const Vec2& emitter,
                      const AffineTransform& worldToNode) const;
    void loadTexture(const std::string& sourcePath, TextureLookup* known);

    bool initWithSharedConfig(std::shared_ptr<const ParticleConfig> config,
                              const std::string& sourcePath, TextureLookup* known = nullptr);

    std::shared_ptr<const ParticleConfig> _config = emptyConfig();
    // What a system holds before init: one shared empty config rather than
    // a new one made for each system and dropped by its init.
    static const std::shared_ptr<const ParticleConfig>& emptyConfig();
    std::vector<Particle> _particles;
    Rect _uv{0, 0, 1, 1};
    int _totalParticles = 0;
    bool _active = false;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    uint64_t _rng = 0;

    Mode _mode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    float _duration = 0, _emissionRate = 0;
    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    Vec2 _posVar;
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    Color4F _startColor, _startColorVar, _endColor, _endColorVar;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;

    RefPtr<Texture2D> _texture;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace eng
