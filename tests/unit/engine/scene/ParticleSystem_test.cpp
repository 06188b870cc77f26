// Particle systems stepped by hand: emission, motion, life, position
// types, determinism and what they submit.
#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "unit/engine/formats/FormatsFixture.h"

namespace eng {
namespace {

using formats_test::fixturePath;

// One particle at a time, no variance: every number is predictable.
ParticleConfig exactConfig() {
    // At 1000 a second, a step of a millisecond or more is enough to emit, and a capacity of 1
    // then blocks further particles. Angle 90 points up, so the particle starts at speed (0, 100)
    // and gravity brings it to rest after 1 s of its 2 s life.
    ParticleConfig c;
    c.valid = true;
    c.maxParticles = 1;
    c.duration = ParticleSystem::DURATION_INFINITY;
    c.emissionRate = 1000;
    c.particleLifespan = 2;
    c.angle = 90;
    c.speed = 100;
    c.gravity = Vec2(0, -100);
    c.startColor = Color4F(1, 0, 0, 1);
    c.finishColor = Color4F(0, 0, 1, 0);
    c.startParticleSize = 10;
    c.finishParticleSize = 30;
    c.rotationEnd = 90;
    return c;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    // Holds the systems and nodes made by the create functions until the test ends, so they may be
    // read after leaving their parent.
    AutoreleasePool pool;
};

TEST_F(ParticleSystemTest, GravityParticleMovesAndChangesOverItsLife) {
    ParticleSystem* ps = ParticleSystem::createWithConfig(exactConfig());
    ASSERT_NE(ps, nullptr);
    // Each step emits first, then moves every particle by the whole step.
    const struct { float t, dirY, posY; } steps[] = {{0.5f, 50, 25}, {1.0f, 0, 25}};
    // Velocity changes before position. The first step gives a speed of 100 - 100 * 0.5 = 50 and a
    // height of 50 * 0.5 = 25; the second gives speed 0, so the height stays 25. Moving first
    // would give 50 after the first step.
    float dt = 0.5f;
    for (const auto& s : steps) {
        ps->update(dt);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        const auto& p = ps->getParticles()[0];
        const float t = s.t;
        EXPECT_NEAR(p.pos.x, 0, 1e-4);
        EXPECT_NEAR(p.dir.y, s.dirY, 1e-3);
        EXPECT_NEAR(p.pos.y, s.posY, 1e-3);
        // Colour, size and rotation run linearly from start to finish value over the 2 s life, so
        // t / 2 is the fraction already lived. At 0.5 s the size is 10 + 20 * 0.25 = 15.
        EXPECT_NEAR(p.color.r, 1 - t / 2, 1e-5);
        EXPECT_NEAR(p.color.b, t / 2, 1e-5);
        EXPECT_NEAR(p.color.a, 1 - t / 2, 1e-5);
        EXPECT_NEAR(p.size, 10 + 20 * t / 2, 1e-4);
        EXPECT_NEAR(p.rotation, 90 * t / 2, 1e-4);
        // A particle is charged the full step in which it was emitted, so its remaining life is
        // 1.5 after the first 0.5 s.
        EXPECT_NEAR(p.timeToLive, 2 - t, 1e-5);
    }
    // The total is now 2.1 s, past the life of 2. As emission comes first, the dying particle
    // still fills the only place, and no replacement appears in this step.
    ps->update(1.1f);
    EXPECT_EQ(ps->getParticleCount(), 0u) << "dies when its life runs out";
}

// Radial acceleration pushes along the particle's offset from where it
// started, tangential acceleration a quarter turn anticlockwise from it;
// with neither (as in the shipped sparks) only the gravity moves it.
TEST_F(ParticleSystemTest, RadialAndTangentialAccelerationFollowTheOffset) {
    // The push has the configured strength whatever the distance; the offset gives only its
    // direction. In the first case the second step makes the velocity (100 + 50 * 0.1, 30 * 0.1) =
    // (105, 3) and the position (10 + 10.5, 0.3). In the last case gravity acts in both steps: y
    // speed goes -2, -4 and y position -0.2, -0.6.
    const struct {
        float radial, tangential;
        Vec2 gravity, dir, pos;
    } cases[] = {
        {50, 30, Vec2(0, 0), Vec2(105, 3), Vec2(20.5f, 0.3f)},
        {-50, 0, Vec2(0, 0), Vec2(95, 0), Vec2(19.5f, 0)},
        {0, 0, Vec2(0, -20), Vec2(100, -4), Vec2(20, -0.6f)},
    };
    for (const auto& c : cases) {
        ParticleConfig config = exactConfig();
        // Sends the particle along +x, so radial acceleration shows up in x alone and tangential
        // acceleration in y alone.
        config.angle = 0;
        config.gravity = c.gravity;
        config.radialAcceleration = c.radial;
        config.tangentialAcceleration = c.tangential;
        ParticleSystem* ps = ParticleSystem::createWithConfig(config);
        ASSERT_NE(ps, nullptr);
        // The first step starts it at its emitter, with no offset yet to
        // push along; the second pushes along the offset (+x) of 10.
        ps->update(0.1f);
        ps->update(0.1f);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        const auto& p = ps->getParticles()[0];
        EXPECT_NEAR(p.dir.x, c.dir.x, 1e-3) << c.radial << " " << c.tangential;
        EXPECT_NEAR(p.dir.y, c.dir.y, 1e-3) << c.radial << " " << c.tangential;
        EXPECT_NEAR(p.pos.x, c.pos.x, 1e-3) << c.radial << " " << c.tangential;
        EXPECT_NEAR(p.pos.y, c.pos.y, 1e-3) << c.radial << " " << c.tangential;
    }
}

TEST_F(ParticleSystemTest, RadialParticleCirclesInward) {
    ParticleConfig c = exactConfig();
    // The speed and gravity left from exactConfig() play no part in this mode: position follows
    // from angle and radius alone.
    c.emitterType = ParticleConfig::Radial;
    c.angle = 0;
    c.maxRadius = 100;
    c.minRadius = 0;
    c.rotatePerSecond = 90;
    c.particleLifespan = 1;
    ParticleSystem* ps = ParticleSystem::createWithConfig(c);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    ps->update(0.5f);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    const auto& p = ps->getParticles()[0];
    // 45° around, half way from radius 100 to 0.
    EXPECT_NEAR(p.radius, 50, 1e-3);
    // The offset is the negated cosine and sine, so at angle 0 a particle sits to the left of the
    // emitter. After 45 degrees at radius 50 it is at about (-35.4, -35.4).
    EXPECT_NEAR(p.pos.x, -std::cos(M_PI / 4) * 50, 1e-3);
    EXPECT_NEAR(p.pos.y, -std::sin(M_PI / 4) * 50, 1e-3);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToCapacity) {
    ParticleConfig c = exactConfig();
    c.maxParticles = 8;
    c.emissionRate = 4;  // one every 0.25 s
    c.particleLifespan = 100;
    ParticleSystem* ps = ParticleSystem::createWithConfig(c);
    ASSERT_NE(ps, nullptr);
    // Time left over from one step carries into the next. 0.125 s is too short for a particle;
    // adding 0.25 gives 0.375, which emits one and leaves 0.125. The next steps emit two and four,
    // each leaving 0.125 again, and the 10 s step is cut off at the capacity of 8. The life of 100
    // s keeps deaths out of the count.
    const struct {
        float dt;
        size_t count;
    } steps[] = {
        {0.125f, 0}, {0.25f, 1}, {0.5f, 3}, {1.0f, 7}, {10.f, 8}, {10.f, 8},
    };
    for (const auto& s : steps) {
        ps->update(s.dt);
        EXPECT_EQ(ps->getParticleCount(), s.count) << "after a step of " << s.dt;
    }
    EXPECT_TRUE(ps->isFull());
    EXPECT_TRUE(ps->isActive()) << "duration -1 emits forever";
    ps->update(-1.f);
    // NaN compares false with everything, so a plain test for dt below zero would let it through.
    ps->update(std::nanf(""));
    EXPECT_EQ(ps->getParticleCount(), 8u) << "bad steps move nothing";
}

TEST_F(ParticleSystemTest, AFinishedSystemRemovesItselfWhenAsked) {
    ParticleSystem* ps = ParticleSystem::create(fixturePath("particle_embedded.plist"));
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->getDuration(), 0.3f);
    // The rate is derived from the file as particle capacity divided by lifespan: 40 / 0.8 = 50 a
    // second.
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 40 / 0.8f);
    ps->setAutoRemoveOnFinish(true);
    Node* parent = Node::create();
    parent->addChild(ps);
    int frames = 0;
    size_t most = 0;
    // Removal from the parent is the sign that the system has finished; the frame limit keeps a
    // system that never finishes from hanging the test.
    while (ps->getParent() && frames < 600) {
        ps->update(1.f / 60);
        most = std::max(most, ps->getParticleCount());
        ++frames;
    }
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_FALSE(ps->isActive());
    // 50 * 0.3 is 15 particles; the range allows for a frame more or less of emission and for an
    // early death.
    EXPECT_GE(most, 13u) << "0.3 s at 50 a second";
    EXPECT_LE(most, 16u);
    // Stopped after 0.3 s, the last particles live at most 1.0 s more.
    EXPECT_GE(frames, 18 + 6);
    EXPECT_LE(frames, 18 + 61);
}

TEST_F(ParticleSystemTest, BurstsInARunningSceneEmitAndGoAwayOnTheirOwn) {
    // What the board does on every pop: make, place, add, forget.
    Director* d = Director::getInstance();
    // The director is a singleton, so it is reset before and after to keep this scene apart from
    // what other tests leave or expect.
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->stepFrame(0);
    for (int i = 0; i < 20; ++i) {
        ParticleSystem* ps = ParticleSystem::create(fixturePath("particle_embedded.plist"));
        ASSERT_NE(ps, nullptr);
        ps->setAutoRemoveOnFinish(true);
        ps->setPosition(float(20 * i), 100);
        scene->addChild(ps, 100);
    }
    // Nothing here calls update() on the systems: frames alone must drive them. Two frames are
    // 1/30 s, and at 50 a second that is about 1.7 particles, so each of the 20 systems should
    // have emitted at least one.
    d->stepFrame(1.f / 60);
    d->stepFrame(1.f / 60);
    size_t live = 0;
    // The cast holds because the scene was given particle systems only.
    for (Node* n : scene->getChildren())
        live += static_cast<ParticleSystem*>(n)->getParticleCount();
    EXPECT_GE(live, 20u) << "scheduled on entering the scene";
    // 120 frames are 2 s, more than the 0.3 s of emission plus at most 1.0 s of remaining life.
    // The loop stops early once the scene is empty.
    for (int i = 0; i < 120 && scene->getChildrenCount(); ++i) d->stepFrame(1.f / 60);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    d->reset();
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto run = [](uint32_t seed) {
        ParticleSystem* ps = ParticleSystem::create(fixturePath("particle_file.plist"));
        // The seed has to be set before the first update, since the values of a particle are drawn
        // when it is emitted.
        ps->setSeed(seed);
        for (int i = 0; i < 30; ++i) ps->update(1.f / 60);
        std::vector<float> out;
        for (const auto& p : ps->getParticles()) {
            // Flattens six values per particle, so one vector comparison covers both the number of
            // particles and their state. Equal seeds run identical arithmetic, so the floats are
            // compared exactly.
            out.insert(out.end(), {p.pos.x, p.pos.y, p.size, p.color.g, p.rotation, p.timeToLive});
        }
        return out;
    };
    std::vector<float> a = run(7), b = run(7), c = run(8);
    // Two empty runs would also compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhatParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 worldAfterMoves;
    };
    // Emitted at world (100, 100); then the emitter moves +100 x within its
    // parent and the parent moves +50 x.
    const Case cases[] = {
        {ParticleSystem::PositionType::FREE, Vec2(100, 100)},      // stays in the world
        {ParticleSystem::PositionType::RELATIVE, Vec2(150, 100)},  // follows the parent only
        {ParticleSystem::PositionType::GROUPED, Vec2(250, 100)},   // follows the emitter
    };
    for (const Case& c : cases) {
        ParticleConfig cfg = exactConfig();
        // Without speed and gravity the particle stays where it was emitted, so later differences
        // come from the node moves alone.
        cfg.speed = 0;
        cfg.gravity = Vec2();
        ParticleSystem* ps = ParticleSystem::createWithConfig(cfg);
        ps->setPositionType(c.type);
        Node* parent = Node::create();
        parent->addChild(ps);
        ps->setPosition(100, 100);
        ps->update(0.01f);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        ps->setPosition(200, 100);
        parent->setPosition(50, 0);
        // getParticlePosition() answers in the system's own space for each type, so one conversion
        // serves them all. The emitter ends at world (250, 100): a FREE particle is then at (-150,
        // 0) in that space, a RELATIVE one at (-100, 0) and a GROUPED one at (0, 0).
        Vec2 world = ps->convertToWorldSpace(ps->getParticlePosition(0));
        EXPECT_NEAR(world.x, c.worldAfterMoves.x, 1e-3) << int(c.type);
        EXPECT_NEAR(world.y, c.worldAfterMoves.y, 1e-3) << int(c.type);
    }
}

TEST_F(ParticleSystemTest, ReadsTheFileAndItsTexture) {
    ParticleSystem* ps = ParticleSystem::create(fixturePath("particle_file.plist"));
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_EQ(ps->getPositionType(), ParticleSystem::PositionType::GROUPED);
    EXPECT_EQ(ps->getTotalParticles(), 25);
    EXPECT_EQ(ps->getPosition(), Vec2(160, 240)) << "the editor's emitter position";
    EXPECT_EQ(ps->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 4);
    EXPECT_FALSE(ps->getTexture()->hasPremultipliedAlpha())
        << "the file's blend expects straight alpha";

    ParticleSystem* embedded = ParticleSystem::create(fixturePath("particle_embedded.plist"));
    ASSERT_NE(embedded, nullptr);
    ASSERT_NE(embedded->getTexture(), nullptr)
        << "the named file is missing, the embedded picture is used";
    EXPECT_EQ(embedded->getTexture()->getPixelsHigh(), 4);
    EXPECT_EQ(embedded->getPositionType(), ParticleSystem::PositionType::FREE);

    ps->update(0.2f);
    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    ps->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    // One quad goes out per live particle. They share one texture and one blend function, so the
    // renderer can merge them into a single draw call.
    EXPECT_EQ(r.stats().quads, ps->getParticleCount());
    EXPECT_EQ(r.stats().drawCalls, 1u);
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

// Systems of one file share what its texture lookup found, until the
// texture cache lets that texture go: the next system must not be handed a
// texture the cache no longer holds.
TEST_F(ParticleSystemTest, SystemsOfAFileShareItsTextureUntilTheCacheForgetsIt) {
    const std::string file = fixturePath("particle_file.plist");
    // Held references keep the old systems and their textures alive after the cache drops them. A
    // new texture therefore cannot reuse an old address, which makes the pointer comparisons below
    // meaningful.
    RefPtr<ParticleSystem> first = ParticleSystem::create(file);
    RefPtr<ParticleSystem> second = ParticleSystem::create(file);
    ASSERT_TRUE(first && second && first->getTexture());
    EXPECT_EQ(second->getTexture(), first->getTexture());

    TextureCache::getInstance().removeAllTextures();
    RefPtr<ParticleSystem> third = ParticleSystem::create(file);
    RefPtr<ParticleSystem> fourth = ParticleSystem::create(file);
    ASSERT_TRUE(third && third->getTexture());
    EXPECT_NE(third->getTexture(), first->getTexture()) << "read again, not the forgotten one";
    EXPECT_EQ(fourth->getTexture(), third->getTexture());
    EXPECT_EQ(third->getTexture()->getPixelsWide(), 4);

    // Forgotten by key, with the systems still holding it.
    const std::string key = "particle:" + third->getConfig().texturePath;
    // Proves the key first. With a wrong key the removal would miss the cached texture, and the
    // later difference would not be tested.
    ASSERT_EQ(TextureCache::getInstance().getTextureForKey(key), third->getTexture());
    TextureCache::getInstance().removeTextureForKey(key);
    RefPtr<ParticleSystem> fifth = ParticleSystem::create(file);
    ASSERT_TRUE(fifth && fifth->getTexture());
    EXPECT_NE(fifth->getTexture(), third->getTexture());
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey(key), fifth->getTexture());
}

TEST_F(ParticleSystemTest, UnusableFilesGiveNoSystemAndHostileOnesStayBounded) {
    EXPECT_EQ(ParticleSystem::create("particles/none.plist"), nullptr);
    // This file exists but holds a font description, so it fails on content and not on lookup.
    EXPECT_EQ(ParticleSystem::create(fixturePath("font.fnt")), nullptr);
    ParticleConfig empty;
    empty.valid = true;
    EXPECT_EQ(ParticleSystem::createWithConfig(empty), nullptr) << "no particles to show";

    // Emission of 1e30 a second exceeds what an integer counter can hold, and a lifespan of 0
    // leaves nothing to divide by. The capacity of 100 has to bound the work and the count
    // regardless.
    ParticleConfig wild = exactConfig();
    wild.maxParticles = 100;
    wild.particleLifespan = 0;
    wild.emissionRate = 1e30f;
    wild.blendFuncSource = 12345;
    ParticleSystem* ps = ParticleSystem::createWithConfig(wild);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED)
        << "unknown factors fall back";
    for (int i = 0; i < 10; ++i) ps->update(1);
    EXPECT_LE(ps->getParticleCount(), 100u);
}

}  // namespace
}  // namespace eng
