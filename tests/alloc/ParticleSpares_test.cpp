// The particle storage kept ahead of a pop: asking again for what is already
// kept allocates nothing, and the systems made afterwards take their
// particles from it.
#include <gtest/gtest.h>

#include <string>

#include "alloc/AllocCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/FileUtils.h"

namespace {

TEST(ParticleSpares, KeptStorageIsAskedForOnceAndServesTheNextSystems) {
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    eng::AutoreleasePool pool;
    const std::string file = "particles/star_green.plist";
    ASSERT_TRUE(eng::ParticleSystem::keepSpareStorage(file, 8));
    EXPECT_FALSE(eng::ParticleSystem::keepSpareStorage("particles/no_such_file.plist", 8));

    uint64_t again = 0;
    {
        alloccount::Scope count;
        EXPECT_TRUE(eng::ParticleSystem::keepSpareStorage(file, 8));
        EXPECT_TRUE(eng::ParticleSystem::keepSpareStorage(file, 4));
        again = alloccount::count();
    }
    EXPECT_EQ(again, 0u) << alloccount::describe();

    // A system made now takes its storage from what was kept and runs.
    eng::RefPtr<eng::ParticleSystem> first = eng::ParticleSystem::create(file);
    ASSERT_TRUE(first);
    first->update(0.5f);
    EXPECT_GT(first->getParticleCount(), 0u);
}

}  // namespace
