// Test entry point shared by every test program: points the asset reader
// at the source tree's assets and runs the tests.
#include <gtest/gtest.h>

#include "board/StarMatrix.h"
#include "engine/base/AssetLog.h"
#include "engine/storage/FileUtils.h"

namespace {

// Each test starts as a fresh process would as far as bad-asset reports go:
// a file one test reported is reported again by the next test that meets it.
class ForgetBadAssets : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { eng::forgetBadAssets(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetBadAssets);
    // A board that breaks its rules in any test fails that test.
    StarMatrix::setFaultSink(
        [](const std::string& faults) { ADD_FAILURE() << "board rule broken: " << faults; });
    return RUN_ALL_TESTS();
}
