// Real pixels of labels and particles from the GLES2 renderer.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "unit/engine/formats/FormatsFixture.h"

namespace eng::test {
namespace {

using LabelParticlePixels = RenderTest;
using formats_test::fixturePath;

// The fixture font's glyph cells are opaque white: A spans 0–10, B 11–20
// along the pen, both 12 tall from 2 below the line top (line height 16).
TEST_F(LabelParticlePixels, ABitmapFontLabelCoversExactlyItsExtent) {
    LabelBMFont* l = LabelBMFont::create("AB", fixturePath("font.fnt"));
    ASSERT_NE(l, nullptr);
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(20, 20);
    l->setScale(4);  // 80 × 64 on screen: A at x 20–60, B at 64–100, ink at y 28–76
    l->setColor(Color3B(255, 128, 0));
    root->addChild(l);
    render();
    keepPicture("label-extent");
    EXPECT_TRUE(near(at(40, 50), {255, 128, 0, 255}));  // inside A
    EXPECT_TRUE(near(at(82, 50), {255, 128, 0, 255}));  // inside B
    EXPECT_TRUE(near(at(62, 50), {0, 0, 0, 255}));      // the gap between them
    EXPECT_TRUE(near(at(104, 50), {0, 0, 0, 255}));     // past the last glyph
    EXPECT_TRUE(near(at(40, 80), {0, 0, 0, 255}));      // above the ink (yoffset)
    EXPECT_TRUE(near(at(40, 24), {0, 0, 0, 255}));      // below it
}

TEST_F(LabelParticlePixels, AParticleDrawsItsTexturedColourWithTheFilesBlend) {
    ParticleConfig c;
    c.valid = true;
    c.maxParticles = 1;
    c.duration = ParticleSystem::DURATION_INFINITY;
    c.emissionRate = 1000;
    c.particleLifespan = 10;
    c.startColor = c.finishColor = Color4F(0, 1, 0, 1);
    c.startParticleSize = c.finishParticleSize = 40;
    c.blendFuncSource = blend::SRC_ALPHA;
    c.blendFuncDestination = blend::ONE_MINUS_SRC_ALPHA;
    c.texturePath = fixturePath("spark.png");  // 4 × 4, corners transparent
    ParticleSystem* ps = ParticleSystem::createWithConfig(c);
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    ps->setPosition(100, 100);
    root->addChild(ps);
    ps->update(0.01f);
    render();
    keepPicture("particle");
    EXPECT_TRUE(near(at(100, 100), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(82, 100), {0, 255, 0, 255}, 40));  // edge middle: opaque texels
    EXPECT_TRUE(near(at(81, 81), {0, 0, 0, 255}, 40));     // corner texel is transparent
    EXPECT_TRUE(near(at(130, 100), {0, 0, 0, 255}));       // outside the 40 × 40 square
}

}  // namespace
}  // namespace eng::test
