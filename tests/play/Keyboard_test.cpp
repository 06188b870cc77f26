// The game played from the keyboard alone: the menu's buttons by focus, the
// board by its cursor, the tools and the pause dialog by their letters.
#include <string>

#include "GamePlay.h"
#include "engine/core/KeyDispatcher.h"
#include "engine/storage/SettingsStore.h"
#include "gex/Box.h"
#include "gex/KeyFocus.h"

namespace {

using eng::KeyCode;

class Keyboard : public GamePlay {
protected:
    // One key, then one frame.
    void key(KeyCode k, bool shift = false) {
        host->pressKey(k, shift);
        stepFrame();
    }
    // A key that taps: not faster than the game screen accepts taps.
    void tapKey(KeyCode k) {
        while (director()->getTotalFrames() < lastTapFrame + 7) stepFrame();
        host->pressKey(k);
        lastTapFrame = director()->getTotalFrames();
        stepFrame();
    }
    // Tab until the named button of form has the focus, then Enter.
    void pressByFocus(gex::Form* form, const std::string& name) {
        ASSERT_NE(form, nullptr);
        pressByFocus(form, form->getUiMap(), name);
    }
    void pressByFocus(gex::Form* form, const UiMap& ui, const std::string& name) {
        eng::Node* target = nodeIn(ui, name);
        ASSERT_NE(target, nullptr) << name;
        for (int i = 0; i < 20 && form->keyFocus().focused() != target; ++i) key(KeyCode::TAB);
        ASSERT_EQ(form->keyFocus().focused(), target) << name << " never had the focus";
        key(KeyCode::ENTER);
    }
    // Moves the board's cursor to (row, col): WASD up and down, arrows sideways.
    void cursorTo(int row, int col) {
        GameLayer* g = game();
        if (!g->getCursorFrame()->isVisible()) key(KeyCode::LEFT);  // shows it where it is
        while (g->getCursorRow() > row) key(KeyCode::W);
        while (g->getCursorRow() < row) key(KeyCode::S);
        while (g->getCursorCol() > col) key(KeyCode::LEFT);
        while (g->getCursorCol() < col) key(KeyCode::RIGHT);
        ASSERT_EQ(g->getCursorRow(), row);
        ASSERT_EQ(g->getCursorCol(), col);
    }
    void startWithKeys() {
        play(1.0f);
        pressByFocus(menu(), "_btn_start");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1)) << "no game screen";
        waitForPlay();
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
};

TEST_F(Keyboard, ALevelPlayedWithKeysOnlyIsPassed) {
    startWithKeys();
    if (HasFatalFailure()) return;
    for (int moves = 0; moves < 100 && inPlay(); ++moves) {
        std::vector<Group> all = groups();
        if (all.empty()) break;
        const Group chosen = carefulPick(all);
        const Group* pick = &chosen;
        cursorTo(pick->row, pick->col);
        if (HasFatalFailure()) return;
        // The outline stands on the cell the Enter key will tap.
        const eng::Rect box = game()->getCursorFrame()->outlined();
        EXPECT_TRUE(box.containsPoint(game()->convertToNodeSpace(cellPoint(pick->row, pick->col))));
        const std::string before = boardText();
        tapKey(moves % 2 ? KeyCode::ENTER : KeyCode::SPACE);
        ASSERT_TRUE(playUntil([&] { return boardText() != before; }, 1))
            << "the key popped nothing";
        ASSERT_TRUE(playUntil([this] { return inPlay() || levelOver(); }, 10)) << describe();
    }
    ASSERT_TRUE(playUntil([&] { return data()->cur_level == 1 || find<GameOverLayer>(); }, 30));
    EXPECT_EQ(data()->cur_level, 1);
    EXPECT_EQ(find<GameOverLayer>(), nullptr);
}

TEST_F(Keyboard, TheCursorStaysOnTheBoardAndAFingerHidesIt) {
    startWithKeys();
    if (HasFatalFailure()) return;
    GameLayer* g = game();
    EXPECT_FALSE(g->getCursorFrame()->isVisible());
    key(KeyCode::DOWN);  // the first key shows the cursor without moving it
    EXPECT_TRUE(g->getCursorFrame()->isVisible());
    EXPECT_EQ(g->getCursorRow(), GAMEDATA::kRows - 1);
    EXPECT_EQ(g->getCursorCol(), 0);
    struct Case {
        KeyCode key;
        int times, row, col;
    };
    for (const Case& c :
         {Case{KeyCode::A, 3, 9, 0}, Case{KeyCode::S, 2, 9, 0}, Case{KeyCode::UP, 12, 0, 0},
          Case{KeyCode::D, 4, 0, 4}, Case{KeyCode::RIGHT, 9, 0, 9}, Case{KeyCode::W, 1, 0, 9},
          Case{KeyCode::DOWN, 3, 3, 9}}) {
        for (int i = 0; i < c.times; ++i) key(c.key);
        EXPECT_EQ(g->getCursorRow(), c.row) << static_cast<int>(c.key);
        EXPECT_EQ(g->getCursorCol(), c.col) << static_cast<int>(c.key);
    }
    const std::string tiles = boardText();
    host->tap(cellPoint(0, 0) + eng::Vec2(0, 200));  // a finger, above the board
    stepFrame();
    EXPECT_FALSE(g->getCursorFrame()->isVisible());
    EXPECT_EQ(boardText(), tiles);
}

TEST_F(Keyboard, LettersWorkTheToolsAndThePauseDialogAndEscapeDoesNothingInAGame) {
    startWithKeys();
    if (HasFatalFailure()) return;
    sdk.clearRequests();
    // Escape is the back key: during a game it does nothing.
    const std::string tiles = boardText();
    key(KeyCode::BACK);
    play(0.5f);
    EXPECT_TRUE(sdk.requests().empty());
    EXPECT_EQ(boardText(), tiles);
    EXPECT_NE(game(), nullptr);

    tapKey(KeyCode::H);
    EXPECT_EQ(data()->hammerStep, 1);
    tapKey(KeyCode::H);  // pressed again: disarmed, nothing spent
    EXPECT_EQ(data()->hammerStep, 0);
    EXPECT_EQ(store().getInt("newHammerNum", 0), 5);

    tapKey(KeyCode::R);
    EXPECT_EQ(store().getInt("newResetNum", 0), 4);
    waitForPlay();

    tapKey(KeyCode::P);
    PauseLayer* pause = find<PauseLayer>();
    ASSERT_NE(pause, nullptr);
    // Under the dialog the game answers no key.
    const int row = game()->getCursorRow();
    key(KeyCode::W);
    key(KeyCode::H);
    EXPECT_EQ(game()->getCursorRow(), row);
    EXPECT_EQ(data()->hammerStep, 0);
    key(KeyCode::BACK);  // and the back key does nothing here either
    EXPECT_EQ(find<PauseLayer>(), pause);

    // Two-tap mode from the dialog: its explanation box answers the keys first.
    pressByFocus(pause, "_op_mode");
    if (HasFatalFailure()) return;
    EXPECT_EQ(data()->touch_mode, 1);
    gex::Box* tips = pause->getTipsBox();
    ASSERT_NE(tips, nullptr);
    pressByFocus(tips, pause->getTipsMap(), "_btn_ok");
    if (HasFatalFailure()) return;
    EXPECT_EQ(pause->getTipsBox(), nullptr);
    pressByFocus(pause, "_op_back");
    if (HasFatalFailure()) return;
    EXPECT_EQ(find<PauseLayer>(), nullptr);

    // In two-tap mode the first Enter selects, the second on it pops.
    std::vector<Group> all = groups();
    ASSERT_FALSE(all.empty());
    cursorTo(all[0].row, all[0].col);
    if (HasFatalFailure()) return;
    const std::string before = boardText();
    tapKey(KeyCode::ENTER);
    play(0.5f);
    EXPECT_EQ(boardText(), before);
    tapKey(KeyCode::ENTER);
    EXPECT_TRUE(playUntil([&] { return boardText() != before; }, 1));
}

}  // namespace
