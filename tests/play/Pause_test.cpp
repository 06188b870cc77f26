// The pause dialog over a game: resume, the one sound switch, the
// touch-mode switch with its explanation box, help and tasks over it.
#include <string>

#include "GamePlay.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/SettingsStore.h"
#include "gex/AudioMgr.h"
#include "gex/Box.h"
#include "gex/ExNode.h"
#include "gex/Utils.h"
#include "meta/HelperLayer.h"
#include "meta/TaskLayer.h"

namespace {

// Drives the pause dialog through its named buttons and checks what a press changes: the dialog's
// pictures, the player data, the stored settings, the audio and the board beneath. Tests over a
// game start with openPause; the last one hangs the dialog on the menu instead. The dialog is
// looked up again for each use, so a closed one shows up as nullptr. While the explanation box is
// up the dialog's own buttons are dead, so a test must press "_btn_ok" before it can go on to
// resume.
class Pause : public GamePlay {
protected:
    PauseLayer* pause() const { return find<PauseLayer>(); }
    // A failed ASSERT here leaves only this helper, not the test that called it. Callers therefore
    // check HasFatalFailure() before they use pause(), which could still be nullptr.
    void openPause() {
        startNewGame();
        if (HasFatalFailure()) return;
        pressHud("_btn_pause");
        ASSERT_NE(pause(), nullptr);
    }
    // The picture a button of the dialog shows.
    static bool shows(const UiMap& ui, const std::string& name, const std::string& frame) {
        // A missing node, or one whose back is not a sprite, gives false instead of a null
        // dereference, so the caller's EXPECT_TRUE reports it.
        auto* button = dynamic_cast<gex::ExNode*>(nodeIn(ui, name));
        auto* back = button ? dynamic_cast<eng::Sprite*>(button->getBack()) : nullptr;
        return back && back->getSpriteFrame() == gex::safeSpriteFrame(frame);
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
};

TEST_F(Pause, OpensOverTheRunningGameAndResumes) {
    openPause();
    if (HasFatalFailure()) return;
    EXPECT_EQ(pause()->getParent(), game());
    EXPECT_EQ(pause()->getLocalZOrder(), GameLayer::kZPause);
    EXPECT_EQ(data()->curScreen, GAMEDATA::SCREEN_PAUSE);
    EXPECT_EQ(text(pause()->getUiMap(), "ribbon_text"), "Paused");
    EXPECT_EQ(text(pause()->getUiMap(), "_xx_num"), "/0");
    EXPECT_TRUE(shows(pause()->getUiMap(), "_op_mode", "mode01.png"));
    EXPECT_TRUE(shows(pause()->getUiMap(), "_op_sound", "sound_on.png"));

    // The dialog takes the touches: a tap on a tile under it pops nothing.
    const std::string tiles = boardText();
    // The tap is aimed at a group that can pop, and the same group is popped after the resume.
    // That proves the dialog stopped the first tap, not a poor choice of tile.
    const Group g = groups()[0];
    tapCell(g.row, g.col);
    // Gives a pop that slipped through a second to change the board before the comparison.
    play(1);
    EXPECT_EQ(boardText(), tiles);

    press(pause()->getUiMap(), "_op_back");
    EXPECT_EQ(pause(), nullptr);
    pop(g);
    EXPECT_NE(boardText(), tiles);
}

TEST_F(Pause, TheSoundButtonFlipsMusicAndEffectsEachOnItsOwn) {
    struct Case {
        bool music, effects;
        const char* picture;  // after the press
    };
    // The picture follows the music alone. With music on and effects off, a press leaves music off
    // and effects on, and the button shows "sound_off.png".
    const Case cases[] = {
        {true, true, "sound_off.png"},
        {true, false, "sound_off.png"},
        {false, true, "sound_on.png"},
        {false, false, "sound_on.png"},
    };
    openPause();
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        // Each flag is held in the settings store and in the audio manager. Both are set before
        // the press, so a case does not depend on what the previous one left behind.
        store().setBool("isMusic", c.music);
        store().setBool("isEffect", c.effects);
        gex::AudioMgr::sharedAudioMgr()->setIsPlayMusic(c.music);
        gex::AudioMgr::sharedAudioMgr()->setIsPlayEffect(c.effects);
        press(pause()->getUiMap(), "_op_sound");
        // On failure the two flags print as digits: "10" is the case that began with music on and
        // effects off.
        EXPECT_EQ(store().getBool("isMusic", true), !c.music) << c.music << c.effects;
        EXPECT_EQ(store().getBool("isEffect", true), !c.effects) << c.music << c.effects;
        EXPECT_EQ(gex::AudioMgr::sharedAudioMgr()->getIsPlayMusic(), !c.music);
        EXPECT_EQ(gex::AudioMgr::sharedAudioMgr()->getIsPlayEffect(), !c.effects);
        EXPECT_TRUE(shows(pause()->getUiMap(), "_op_sound", c.picture)) << c.music << c.effects;
    }
}

TEST_F(Pause, MusicOffStopsTheTuneAndOnStartsItAgain) {
    openPause();
    if (HasFatalFailure()) return;
    // The tune must be playing first, or finding it stopped after the press would prove nothing.
    ASSERT_EQ(audio()->musicState(), eng::RecordingAudioBackend::MusicState::Playing);
    const std::string tune = audio()->musicPath();
    press(pause()->getUiMap(), "_op_sound");
    EXPECT_EQ(audio()->musicState(), eng::RecordingAudioBackend::MusicState::Stopped);
    press(pause()->getUiMap(), "_op_sound");
    EXPECT_EQ(audio()->musicState(), eng::RecordingAudioBackend::MusicState::Playing);
    EXPECT_EQ(audio()->musicPath(), tune);
}

TEST_F(Pause, TheTouchModeSwitchExplainsItselfInABox) {
    openPause();
    if (HasFatalFailure()) return;
    press(pause()->getUiMap(), "_op_mode");
    EXPECT_EQ(data()->touch_mode, 1);
    // The pictures count from one and touch_mode from zero: mode 1 shows "mode02.png" and
    // "tips_mode2.png".
    EXPECT_TRUE(shows(pause()->getUiMap(), "_op_mode", "mode02.png"));
    gex::Box* box = pause()->getTipsBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), pause());
    EXPECT_EQ(box->getLocalZOrder(), PauseLayer::kZTips);
    auto* tip = dynamic_cast<eng::Sprite*>(nodeIn(pause()->getTipsMap(), "_tips3"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getSpriteFrame(), gex::safeSpriteFrame("tips_mode2.png"));

    // The box is modal: the dialog's buttons under it do nothing.
    press(pause()->getUiMap(), "_op_back");
    ASSERT_NE(pause(), nullptr);
    EXPECT_EQ(pause()->getTipsBox(), box);

    press(pause()->getTipsMap(), "_btn_ok");
    EXPECT_EQ(pause()->getTipsBox(), nullptr);
    // Searches by type as well, so a box that the dialog has forgotten but that is still in the
    // scene fails the test.
    EXPECT_EQ(find<gex::Box>(), nullptr);
    EXPECT_EQ(data()->touch_mode, 1);
}

TEST_F(Pause, BackToOneTapDropsASelectionWaitingForItsSecondTap) {
    openPause();
    if (HasFatalFailure()) return;
    press(pause()->getUiMap(), "_op_mode");
    // The box has to go first, since "_op_back" does nothing beneath it.
    press(pause()->getTipsMap(), "_btn_ok");
    press(pause()->getUiMap(), "_op_back");
    ASSERT_EQ(data()->touch_mode, 1);

    const std::string tiles = boardText();
    const Group g = groups()[0];
    play(0.2f);  // past the touch gap of the pause button's press
    tapCell(g.row, g.col);
    // In mode 1 the first tap only selects. Without this check the later STOP could come from a
    // tile that was never selected.
    ASSERT_EQ(liveTile(g.row, g.col)->state, StarState::SELECTED);

    pressHud("_btn_pause");
    press(pause()->getUiMap(), "_op_mode");
    EXPECT_EQ(data()->touch_mode, 0);
    EXPECT_TRUE(shows(pause()->getUiMap(), "_op_mode", "mode01.png"));
    auto* tip = dynamic_cast<eng::Sprite*>(nodeIn(pause()->getTipsMap(), "_tips3"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getSpriteFrame(), gex::safeSpriteFrame("tips_mode1.png"));
    // Checked while the box and the dialog are still open: the switch itself drops the selection,
    // not the return to the game.
    EXPECT_EQ(liveTile(g.row, g.col)->state, StarState::STOP);
    press(pause()->getTipsMap(), "_btn_ok");
    press(pause()->getUiMap(), "_op_back");
    play(1);
    EXPECT_EQ(boardText(), tiles) << "the dropped selection must not pop";
}

TEST_F(Pause, HelpAndTasksOpenAboveTheDialog) {
    openPause();
    if (HasFatalFailure()) return;
    press(pause()->getUiMap(), "_op_help");
    HelperLayer* help = find<HelperLayer>();
    ASSERT_NE(help, nullptr);
    // Help hangs on the game layer beside the dialog, unlike the explanation box, which is the
    // dialog's own child. Its z order therefore ranks it among the dialog's siblings.
    EXPECT_EQ(help->getParent(), game());
    EXPECT_EQ(help->getLocalZOrder(), PauseLayer::kZOver);
    press(help->getUiMap(), "_exit");
    EXPECT_EQ(find<HelperLayer>(), nullptr);
    ASSERT_NE(pause(), nullptr);

    press(pause()->getUiMap(), "_op_quest");
    TaskLayer* tasks = find<TaskLayer>();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(tasks->getParent(), game());
    EXPECT_EQ(tasks->getLocalZOrder(), PauseLayer::kZOver);
    press(tasks->getUiMap(), "_btn_know");
    EXPECT_EQ(find<TaskLayer>(), nullptr);
    ASSERT_NE(pause(), nullptr);
    press(pause()->getUiMap(), "_op_back");
    EXPECT_EQ(pause(), nullptr);
}

// New Game pressed at once on a fresh install: the menu never stayed up the
// five seconds its daily draw waits for.
TEST_F(Pause, TasksOpenedBeforeAnyWereDrawnShowThreeRealTasks) {
    openPause();
    if (HasFatalFailure()) return;
    // Confirms the starting point: with tasks already drawn, the test would not reach the case it
    // is for.
    ASSERT_FALSE(data()->isHaveTask());
    press(pause()->getUiMap(), "_op_quest");
    TaskLayer* tasks = find<TaskLayer>();
    ASSERT_NE(tasks, nullptr);
    for (const char* i : {"1", "2", "3"}) {
        EXPECT_NE(text(tasks->getUiMap(), std::string("_text0") + i), "") << i;
        const std::string progress = text(tasks->getUiMap(), std::string("_percent0") + i);
        // rfind with position 0 matches only at the start: "0/5" gives 0, while "10/5" gives npos
        // although it contains "0/".
        EXPECT_EQ(progress.rfind("0/", 0), 0u) << i << ": " << progress;
        EXPECT_NE(progress, "0/0") << i;
    }
}

TEST_F(Pause, FromTheMenuTheModeSwitchTogglesWithoutABox) {
    // The menu's settings at first launch: no game, no explanation.
    ASSERT_NE(menu(), nullptr);
    ASSERT_LE(data()->cur_new_step, 4);
    // There is no game to hand over here, so the dialog gets nullptr and is marked with fromMenu
    // before it joins the menu.
    PauseLayer* settings = PauseLayer::create(nullptr);
    settings->fromMenu = true;
    menu()->addChild(settings, 30);
    stepFrame();
    // The mode is read, not assumed, so the check holds from either side: 0 must become 1, and 1
    // must become 0.
    const int mode = data()->touch_mode;
    press(settings->getUiMap(), "_op_mode");
    EXPECT_EQ(data()->touch_mode, mode ? 0 : 1);
    EXPECT_EQ(settings->getTipsBox(), nullptr);
    press(settings->getUiMap(), "_op_menu");
    // Looked up by type because the press may have destroyed the dialog; the settings pointer must
    // not be used from here on.
    EXPECT_EQ(find<PauseLayer>(), nullptr);
    EXPECT_NE(menu(), nullptr);
}

}  // namespace
