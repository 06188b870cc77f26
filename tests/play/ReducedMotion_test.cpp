// Reduced motion, from the player's setting or the system's preference:
// the decoration holds still while the game plays exactly as before.
#include <set>
#include <string>

#include "GamePlay.h"
#include "board/BoardTuning.h"
#include "engine/actions/ActionManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/SettingsStore.h"
#include "gex/Motion.h"

namespace {

enum class Source { None, Setting, System };

class ReducedMotion : public GamePlay {
protected:
    void reduce(Source source) {
        if (source == Source::Setting) gex::setMotionReduced(true);
        if (source == Source::System) host->setPrefersReducedMotion(true);
    }
    // Steps frames until cond holds, noting every particle system on the screen.
    bool watchUntil(const std::function<bool()>& cond, float maxSeconds) {
        return playUntil(
            [&] {
                for (eng::ParticleSystem* ps : findAll<eng::ParticleSystem>()) particles.insert(ps);
                return cond();
            },
            maxSeconds);
    }
    // Plays level 1 to its end as a careful player, as in playLevel, but
    // watching the screen on every frame.
    void passLevelOne() {
        startNewGame();
        if (HasFatalFailure()) return;
        const uint64_t start = director()->getTotalFrames();
        for (int moves = 0; moves < 100 && inPlay(); ++moves) {
            std::vector<Group> all = groups();
            if (all.empty()) break;
            const Group chosen = carefulPick(all);
            const Group* pick = &chosen;
            const std::string before = boardText();
            tapCell(pick->row, pick->col);
            ASSERT_TRUE(watchUntil([&] { return boardText() != before; }, 1));
            ASSERT_TRUE(watchUntil([this] { return inPlay() || levelOver(); }, 10)) << describe();
        }
        ASSERT_TRUE(watchUntil([&] { return data()->cur_level == 1; }, 30)) << "level 1 not passed";
        framesToPass = director()->getTotalFrames() - start;
        score = data()->cur_score;
    }
    std::set<eng::ParticleSystem*> particles;
    uint64_t framesToPass = 0;
    int score = 0;
};

TEST_F(ReducedMotion, PlaysTheSameLevelWithoutFireworksOrSparkles) {
    // The same level played three times from the same start: as it comes,
    // with the player's setting, with the system's preference.
    struct Run {
        size_t particles;
        uint64_t frames;
        int score;
    };
    std::vector<Run> runs;
    for (Source source : {Source::None, Source::Setting, Source::System}) {
        if (source != Source::None) {
            TearDown();
            SetUp();
            lastTapFrame = 0;  // the new process counts its frames from 0
        }
        reduce(source);
        particles.clear();
        passLevelOne();
        if (HasFatalFailure()) return;
        runs.push_back({particles.size(), framesToPass, score});
    }
    EXPECT_GT(runs[0].particles, 3u) << "pops and the stage-clear fireworks";
    for (size_t i = 1; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].particles, 0u) << "run " << i;
        EXPECT_EQ(runs[i].frames, runs[0].frames) << "run " << i << ": the timing changed";
        EXPECT_EQ(runs[i].score, runs[0].score) << "run " << i;
    }
}

TEST_F(ReducedMotion, PanelsStandAtFullSizeAndTheHintHoldsStill) {
    auto panel = [this] { return nodeIn(menu()->getUiMap(), "node"); };
    auto shopIcon = [this] { return nodeIn(menu()->getUiMap(), "_all_star"); };
    auto actions = [this](eng::Node* n) {
        return director()->getActionManager()->getNumberOfRunningActionsInTarget(n);
    };
    ASSERT_NE(panel(), nullptr);
    EXPECT_LT(panel()->getScale(), 0.5f);  // as it comes: the menu pops in
    EXPECT_GT(actions(shopIcon()), 0u);

    gex::setMotionReduced(true);
    relaunch();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->getScale(), 1.0f);
    EXPECT_EQ(actions(panel()), 0u);
    EXPECT_EQ(actions(shopIcon()), 0u);

    startNewGame();
    if (HasFatalFailure()) return;
    // Idle until the hint comes: its tiles stand enlarged and do not move.
    ASSERT_TRUE(playUntil([this] { return !board()->messSet.empty(); }, 10)) << "no hint";
    play(1.0f);
    const float still = BoardTuning::fromConfig().starScale * Star::kStillHintScale;
    for (Star* t : board()->messSet) {
        EXPECT_FLOAT_EQ(t->getScale(), still);
        EXPECT_EQ(actions(t), 0u);
    }
    // A tap stops the hint and puts the tiles back.
    std::set<Star*> hinted = board()->messSet;
    const Group g = groups()[0];
    tapCell(g.row, g.col);
    for (Star* t : hinted) {
        if (!t->isDeleted()) {
            EXPECT_FLOAT_EQ(t->getScale(), BoardTuning::fromConfig().starScale);
        }
    }
}

}  // namespace
