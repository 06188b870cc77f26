// Real game frames drawn by the software back end must be the pictures the
// GL back end draws. Along one game, at each stop the running scene is drawn
// offscreen with GL and, from the same tree, whole by a software renderer;
// a second software renderer keeps its frame and draws every stepped frame
// of the run (only what changed), so it must have arrived at the same
// picture too.
//
// Tolerance: the two rasterisers round texture filtering and colour
// interpolation a little differently, so a channel may differ by a few
// levels; a real fault (a wrong blend, a row off, swapped channels, a
// missed clip) moves whole areas by far more.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "OffscreenPlay.h"
#include "PictureDiff.h"
#include "engine/core/Director.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/FloatWord.h"
#include "game/GameOverLayer.h"
#include "game/PauseLayer.h"
#include "play/GamePlay.h"

namespace {

// Largest channel difference allowed at any pixel, and the share of pixels
// that may differ by more than one level.
constexpr int kMaxChannel = 4;
constexpr double kMaxOverOneShare = 0.005;

class SoftwareFrames : public OffscreenPlay<GamePlay> {
protected:
    void SetUp() override {
        OffscreenPlay<GamePlay>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (gl->renderer().backend() != eng::Renderer::Backend::GLES2)
            GTEST_SKIP() << "the offscreen pictures are not drawn by GL here";
        kept = std::make_unique<eng::Renderer>(eng::Renderer::Backend::Software);
        kept->setKeptFrame(true);
        eng::attachRenderer(*director(), kept.get());
    }
    void TearDown() override {
        eng::attachRenderer(*director(), nullptr);
        kept.reset();
        OffscreenPlay<GamePlay>::TearDown();
    }

    static std::vector<uint8_t> drawWhole(eng::Renderer& r) {
        eng::Director* d = eng::Director::getInstance();
        r.beginFrame(d->getWinSize(), 480, 800);
        r.clear(eng::Color4F(0, 0, 0, 1));
        if (eng::Scene* s = d->getRunningScene()) s->visit(&r, eng::AffineTransform::IDENTITY);
        r.endFrame();
        std::vector<uint8_t> out;
        r.readPixels(0, 0, 480, 800, out);
        return out;
    }

    void expectSamePictures(const char* stop) {
        gl->renderRunningScene();
        const std::vector<uint8_t> want = gl->readPixels();
        eng::Renderer whole(eng::Renderer::Backend::Software);
        const std::vector<uint8_t> got = drawWhole(whole);
        std::vector<uint8_t> keptPixels;
        ASSERT_TRUE(kept->readPixels(0, 0, 480, 800, keptPixels));
        ASSERT_EQ(got.size(), want.size());
        const struct {
            const char* how;
            const std::vector<uint8_t>& pixels;
        } drawn[] = {{"whole", got}, {"kept", keptPixels}};
        for (const auto& p : drawn) {
            const eng::test::PictureDiff d =
                eng::test::diffPictures(want, p.pixels, 480, kMaxChannel);
            EXPECT_EQ(d.over, 0u) << stop << ", " << p.how << ": max channel difference "
                                  << d.maxChannel << "; " << d.first;
            const eng::test::PictureDiff one = eng::test::diffPictures(want, p.pixels, 480, 1);
            EXPECT_LE(static_cast<double>(one.over), kMaxOverOneShare * 480 * 800)
                << stop << ", " << p.how << ": " << one.over << " pixels differ by more than 1";
        }
    }

    std::unique_ptr<eng::Renderer> kept;
};

TEST_F(SoftwareFrames, AlongAGameTheyMatchTheGLPictures) {
    play(1.0f);
    expectSamePictures("menu");
    startNewGame();
    if (HasFatalFailure()) return;
    expectSamePictures("game screen");
    play(5.6f);  // the idle hint has started
    ASSERT_FALSE(board()->messSet.empty()) << "no hint";
    expectSamePictures("hint");
    std::vector<Group> all = groups();
    ASSERT_FALSE(all.empty());
    const Group biggest = *std::max_element(
        all.begin(), all.end(), [](const Group& a, const Group& b) { return a.size < b.size; });
    tapCell(biggest.row, biggest.col);
    play(0.15f);
    expectSamePictures("pop");
    ASSERT_TRUE(playUntil([this] { return inPlay() || levelOver(); }, 10));
    pressHud("_btn_pause");
    play(0.5f);
    ASSERT_NE(find<PauseLayer>(), nullptr);
    expectSamePictures("pause dialog");
}

TEST_F(SoftwareFrames, TheLevelEndMatchesTheGLPicture) {
    startNewGame();
    if (HasFatalFailure()) return;
    for (int moves = 0; moves < 100 && inPlay(); ++moves) {
        std::vector<Group> all = groups();
        if (all.empty()) break;
        pop(carefulPick(all));
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(playUntil([&] { return isShown(game()->getAwardWord()); }, 10));
    play(0.5f);
    expectSamePictures("level end");
}

TEST_F(SoftwareFrames, TheGameOverDialogWithItsGreyButtonMatchesTheGLPicture) {
    // A lost level: the dialog, with the friends button greyed (no social page).
    continueSavedGameAtLevel(7);
    if (HasFatalFailure()) return;
    // The relaunch made a new director; the kept frame draws on from its
    // last picture.
    eng::attachRenderer(*director(), kept.get());
    ASSERT_EQ(playLevel(Policy::Largest), Outcome::Lost);
    play(1.0f);
    ASSERT_NE(find<GameOverLayer>(), nullptr);
    expectSamePictures("game over");
}

}  // namespace
