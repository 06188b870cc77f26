// Test entry point shared by every test program: points the asset reader
// at the source tree's assets and runs the tests.
#include <gtest/gtest.h>

#include "board/StarMatrix.h"
#include "engine/storage/FileUtils.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    // A board that breaks its rules in any test fails that test.
    StarMatrix::setFaultSink(
        [](const std::string& faults) { ADD_FAILURE() << "board rule broken: " << faults; });
    return RUN_ALL_TESTS();
}
