// What the board builds around the tiles: the stage-clear marker, the combo
// banners, the hammer animation, the particle bursts; its tuning fallbacks;
// and the advertisement request of a lost level.
#include "BoardFixture.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "hosts/headless/ScriptedSdkHost.h"

using namespace boardtest;

TEST_F(BoardTest, BoardBuildsItsMarkersBannersAndHammerAnimation) {
    StarMatrix* b = restoredBoard(kNoMoves);
    ASSERT_NE(b->passSprite, nullptr);
    EXPECT_EQ(b->passSprite->getPosition(), eng::Vec2(240, 650));
    EXPECT_EQ(b->passSprite->getLocalZOrder(), 11);
    EXPECT_FALSE(b->passSprite->isVisible());
    for (auto& banner : b->comboSprites) {
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getParent(), b);
        EXPECT_EQ(banner->getLocalZOrder(), 12);
        EXPECT_EQ(banner->getPosition(), eng::Vec2(240, 500));
        EXPECT_FALSE(banner->isVisible());
    }
    // The animation is found by name in the shared cache, not through the board. Ten frames in 1.0
    // s give 0.1 s a frame.
    eng::Animation* hammer = eng::AnimationCache::getInstance().getAnimation("hammer");
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->getFrames().size(), 10u);
    EXPECT_FLOAT_EQ(hammer->getDuration(), 1.0f);
    EXPECT_EQ(b->labelFlyTime, 0.8f);
    EXPECT_EQ(b->scoreTarget, eng::Vec2(240, 740));
}

// Codes 5, -1 and 99 lie outside the palette 0 to 4 and must still give a usable file, the same
// one as colour 2.
TEST_F(BoardTest, BurstsUseTheTilesColourAndYellowOtherwise) {
    EXPECT_STREQ(StarParticles::starFile(0), "particles/star_green.plist");
    EXPECT_STREQ(StarParticles::heartFile(4), "particles/heart_blue.plist");
    for (int c : {2, 5, -1, 99}) {
        EXPECT_STREQ(StarParticles::starFile(c), "particles/star_yellow.plist");
        EXPECT_STREQ(StarParticles::heartFile(c), "particles/heart_yellow.plist");
    }
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    // The only neighbours of equal colour are the two 3s; the 1s and 2s alternate, so the tap pops
    // exactly two tiles.
    rows[9] = "3312121212";
    StarMatrix* b = restoredBoard(rows);
    eng::Vec2 first = at(9, 0)->getPosition();
    size_t before = b->getChildren().size();
    tap(9, 0);
    step();
    std::vector<eng::Node*> bursts;
    for (eng::Node* child : b->getChildren())
        if (child->getLocalZOrder() == 100) bursts.push_back(child);
    // Tile 0 bursts at once (a star and a heart system), tile 1 after 0.05 s.
    ASSERT_EQ(bursts.size(), 2u);
    for (eng::Node* p : bursts) EXPECT_EQ(p->getPosition(), first);
    stepSeconds(0.05f);
    size_t now = 0;
    for (eng::Node* child : b->getChildren()) now += child->getLocalZOrder() == 100;
    EXPECT_EQ(now, 4u);
    EXPECT_GT(b->getChildren().size(), before);
}

TEST_F(BoardTest, UnusableTuningFallsBackToTheShippedValues) {
    for (const char* key :
         {"delayEliminate", "maxStarsDelayEliminate", "clearOneByOneTime", "star_scale",
          "star_blank_height", "durX", "disUpY", "durUpY", "accUpY", "durDownY", "accDownY",
          "starBlinkDur", "starBlinkNum", "wait_select_size"})
        others[key] = "0";
    // This key needs a negative value to be unusable, since 0 is a valid delay here, as the second
    // half of the test shows.
    others["allBlinkDelay"] = "-5";
    loadData();
    BoardTuning t = BoardTuning::fromConfig();
    BoardTuning d;
    EXPECT_FLOAT_EQ(t.delayEliminate, 0.05f);
    EXPECT_EQ(t.maxStarsDelayEliminate, 10);
    EXPECT_FLOAT_EQ(t.clearOneByOneTime, 0.18f);
    EXPECT_FLOAT_EQ(t.allBlinkDelay, 0.6f);
    EXPECT_FLOAT_EQ(t.starScale, 0.75f);
    EXPECT_FLOAT_EQ(t.starBlankHeight, 48.0f);
    EXPECT_FLOAT_EQ(t.durX, d.durX);
    EXPECT_FLOAT_EQ(t.disUpY, 10.0f);
    EXPECT_FLOAT_EQ(t.accDownY, 2.0f);
    EXPECT_EQ(t.starBlinkNum, 3);
    EXPECT_EQ(BoardTuning::waitSelectSize(), 3);
    // Configured values pass through; no pause before the blink is allowed.
    others["allBlinkDelay"] = "0";
    // Scale and duration are configured in thousandths: 500 gives 0.5 and 300 gives 0.3. The group
    // size below is taken as it is.
    others["star_scale"] = "500";
    others["wait_select_size"] = "2";
    others["durX"] = "300";
    loadData();
    t = BoardTuning::fromConfig();
    EXPECT_FLOAT_EQ(t.allBlinkDelay, 0.0f);
    EXPECT_FLOAT_EQ(t.starScale, 0.5f);
    EXPECT_FLOAT_EQ(t.durX, 0.3f);
    EXPECT_EQ(BoardTuning::waitSelectSize(), 2);
    // A board built on them: pitch 32, centred.
    StarMatrix* b = makeBoard();
    // Scale 0.75 gives pitch 48, so 0.5 gives 32 and a board 320 wide. Centred on x 240 it starts
    // at 80, and the first tile's centre is at 80 + 16 = 96.
    EXPECT_EQ(b->getPositionByIndex(9, 0), eng::Vec2(96, 48 + 16));
}

TEST_F(BoardTest, ALostLevelMayAskForAnAdvertisement) {
    headless::ScriptedSdkHost sdk;
    gex::setSdkHost(&sdk);
    int asked = 0;
    for (long seed = 1; seed <= 6; ++seed) {
        // The framework has already run SetUp once, so each seed first tears that down. The last
        // SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        GAMEDATA::getInstance()->cur_level = 2;  // goal 5500, out of reach
        StarMatrix* b = restoredBoard(Layout(10, ".........."));
        ASSERT_TRUE(
            stepUntil([&] { return b->state == MatrixState::RESULT && b->clearPhase == -1; }));
        // Draws the number the board is about to draw, then seeds again so that the board gets the
        // same one. This works only while nothing else calls lrand48() before the chance test.
        srand48(seed);
        bool expected = lrand48() % 1000 < 599;  // the chance test's draw
        srand48(seed);
        sdk.clearRequests();
        ASSERT_TRUE(stepUntil([&] { return !host->callsStartingWith("goto").empty(); }, 10));
        EXPECT_EQ(host->callsStartingWith("goto"), std::vector<std::string>{"gotoGameOver"});
        if (expected) {
            EXPECT_EQ(sdk.requestTexts(), std::vector<std::string>{"showSDKAd 1000"});
            ++asked;
        } else {
            EXPECT_TRUE(sdk.requestTexts().empty());
        }
    }
    // sdk is a local variable, so the global pointer to it is cleared before it goes out of scope.
    gex::setSdkHost(nullptr);
    // Guards against six seeds that all miss the chance, which would leave the request itself
    // unchecked.
    EXPECT_GT(asked, 0);
}

// A board without a host (or handed nothing to work on) plays on quietly.
TEST_F(BoardTest, NoHostAndNoTileAreHarmless) {
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    rows[9] = "0011223344";
    StarMatrix* b = restoredBoard(rows);
    // The host object stays alive but cut off, so an empty call list at the end shows that nothing
    // reached it.
    b->delegate = nullptr;
    host->drive = false;
    b->genSelectedList(nullptr);
    b->genMessSelectedList(nullptr);
    b->chooseToHammer(nullptr);
    b->useHammer(nullptr);
    b->adjustHammer(nullptr);
    EXPECT_FALSE(b->touchHammer(nullptr));
    // Neither NaN nor 1e30 can become a cell index, yet the touch is still reported as handled.
    EXPECT_TRUE(b->onTouch({NAN, NAN}));
    EXPECT_TRUE(b->onTouch({1e30f, -1e30f}));
    b->state = MatrixState::RUNNING;
    // Runs one frame by hand, since the host no longer drives the board, and reports whether the
    // level has passed. That lets it serve as the condition of stepUntil() below.
    auto frame = [&] {
        b->updateStar(kDt);
        b->mess(0.0f);
        b->updateEnd(kDt);
        b->updateResult(kDt);
        step();
        return b->state == MatrixState::PASSED;
    };
    for (int k = 0; k < 5; ++k) {  // the columns close leftwards: the next pair is at the left
        tap(9, 0);
        for (int i = 0; i < 120; ++i) frame();
    }
    EXPECT_TRUE(stepUntil(frame));
    // Each pair scores 5 * 2 * 2 = 20, and the emptied board earns award entry 0.
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 5 * 20 + awards[0]);
    EXPECT_TRUE(host->calls.empty());
}
