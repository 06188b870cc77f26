// The shipped font and particle files read and draw with the engine's
// readers: a generator writing something the readers take differently
// shows up here rather than as an empty screen.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"

namespace eng {
namespace {

TEST(ShippedAssets, TheScoreFontHasDigitsAndItsPage) {
    AutoreleasePool pool;
    LabelBMFont* l = LabelBMFont::create("0123456789", "fonts/zx.fnt");
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->getTexture(), nullptr);
    EXPECT_EQ(l->getGlyphCount(), 10u);
    EXPECT_GT(l->getContentSize().width, 0);
}

TEST(ShippedAssets, EveryParticleFileEmitsWithItsTexture) {
    AutoreleasePool pool;
    const char* colours[] = {"green", "red", "yellow", "purple", "blue"};
    std::vector<std::string> files = {"particles/firework.plist"};
    for (const char* c : colours) {
        files.push_back(std::string("particles/star_") + c + ".plist");
        files.push_back(std::string("particles/heart_") + c + ".plist");
    }
    for (const std::string& f : files) {
        ParticleSystem* ps = ParticleSystem::create(f);
        ASSERT_NE(ps, nullptr) << f;
        EXPECT_NE(ps->getTexture(), nullptr) << f;
        size_t most = 0;
        for (int i = 0; i < 30; ++i) {
            ps->update(1.f / 60);
            most = std::max(most, ps->getParticleCount());
        }
        EXPECT_GT(most, 0u) << f;
    }
}

}  // namespace
}  // namespace eng
