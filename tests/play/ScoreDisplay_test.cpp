// The score label counts toward the real score one step per frame: fast
// over big gaps, landing exactly, and down again for a lower score.
#include <string>
#include <vector>

#include "GamePlay.h"
#include "game/GameTexts.h"

namespace {

using ScoreDisplay = GamePlay;

std::vector<int> countUpTo1234() {
    std::vector<int> v{100, 200, 300};
    for (int s = 320; s <= 1140; s += 20) v.push_back(s);
    for (int s = 1150; s <= 1180; s += 10) v.push_back(s);
    for (int s = 1185; s <= 1230; s += 5) v.push_back(s);
    v.push_back(1234);
    return v;
}

std::vector<int> countDownTo0() {
    std::vector<int> v{734};
    for (int s = 684; s >= 134; s -= 50) v.push_back(s);
    for (int s : {84, 74, 64, 54, 0}) v.push_back(s);
    return v;
}

TEST_F(ScoreDisplay, CountsUpTo1234In60FramesAndDownTo0) {
    startNewGame();
    if (HasFatalFailure()) return;
    ASSERT_EQ(hud("_curScore"), "0");

    struct Case {
        int target;
        std::vector<int> shown;
    };
    const Case cases[] = {{1234, countUpTo1234()}, {0, countDownTo0()}};
    ASSERT_EQ(cases[0].shown.size(), 60u);
    for (const Case& c : cases) {
        data()->cur_score = c.target;
        std::vector<int> seen;
        for (size_t i = 0; i < c.shown.size() + 5; ++i) {
            stepFrame();
            seen.push_back(std::stoi(hud("_curScore")));
        }
        std::vector<int> want = c.shown;
        want.resize(c.shown.size() + 5, c.target);  // and it stays there
        EXPECT_EQ(seen, want) << "toward " << c.target;
        EXPECT_EQ(game()->getUIScore(), std::to_string(c.target));
    }
    // The best score followed the way up and stays at its peak.
    EXPECT_EQ(hud("_highScore"), "1234");
    EXPECT_EQ(data()->histroy, 1234);
}

TEST_F(ScoreDisplay, PoppingAGroupAddsItsPointsToTheLabel) {
    startNewGame();
    if (HasFatalFailure()) return;
    std::vector<Group> all = groups();
    ASSERT_FALSE(all.empty());
    const Group g = all[0];
    pop(g);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        playUntil([&] { return hud("_curScore") == std::to_string(5 * g.size * g.size); }, 3))
        << hud("_curScore");
    EXPECT_EQ(data()->cur_score, 5 * g.size * g.size);
    EXPECT_EQ(game()->getLinkLabel()->getString(), getLinkText(g.size));
}

TEST_F(ScoreDisplay, TileLabelsFadeAsTheyReachTheScoreInsteadOfPilingUp) {
    startNewGame();
    if (HasFatalFailure()) return;
    std::vector<Group> all = groups();
    ASSERT_FALSE(all.empty());
    const Group* big = &all[0];
    for (const Group& g : all)
        if (g.size > big->size) big = &g;
    tapCell(big->row, big->col);
    // Every label on its way, frame by frame: near the score display (where
    // they all arrive) none may be more than faintly drawn.
    const eng::Vec2 target(240.0f, 720.0f);
    int nearSeen = 0, brightNear = 0, flying = 0;
    for (int frame = 0; frame < 180; ++frame) {
        stepFrame();
        for (eng::LabelBMFont* l : findAll<eng::LabelBMFont>()) {
            if (l->getParent() != board() || !isShown(l)) continue;
            ++flying;
            const eng::Vec2 p = board()->convertToWorldSpace(l->getPosition());
            if (p.distance(target) < 40.0f) {
                ++nearSeen;
                if (l->getDisplayedOpacity() > 100) ++brightNear;
            }
        }
    }
    EXPECT_GT(flying, 0) << "no score label flew";
    EXPECT_GT(nearSeen, 0) << "no label came near the score display";
    EXPECT_EQ(brightNear, 0) << "labels still bright where they all arrive";
    // And the points all land as before.
    EXPECT_EQ(data()->cur_score, 5 * big->size * big->size);
}

}  // namespace
