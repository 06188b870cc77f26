// Test entry point shared by every test program: points the asset reader
// at the source tree's assets and runs the tests.
#include <gtest/gtest.h>

#include "engine/storage/FileUtils.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    return RUN_ALL_TESTS();
}
