// The application object's launch, background, foreground and end, as the
// hosts drive them.
#include <filesystem>
#include <string>

#include "data/GAMEDATA.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameLayer.h"
#include "game/GameScene.h"
#include "gex/AudioMgr.h"
#include "gex/Form.h"
#include "meta/MenuLayer.h"
#include "meta/MenuScene.h"
#include "support/PlayFixture.h"

namespace {

using Lifecycle = PlayFixture;
namespace fs = std::filesystem;

// Drives the application object through launch, background, foreground and destruction, and checks
// what each step leaves in the director, the recorded audio and the stored settings. The fixture
// has already launched the app when a test body starts. Saving is tested by changing the GAMEDATA
// singleton in memory, starting the app again and reading the value back. A test that calls quit()
// launches again before it ends. The helper here names the store's file, so that a test can copy
// it aside and put it back.
std::string settingsFile(const std::string& folder) {
    return folder + "/settings";
}

TEST_F(Lifecycle, LaunchSetsUpTheDirectorAndShowsTheMenuWithMusic) {
    EXPECT_EQ(director()->getWinSize(), eng::Size(480, 800));
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director()->isDisplayStats());
    EXPECT_EQ(gex::Form::_baseSize, director()->getFrameSize());
    EXPECT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);
    // The fallback passed in is false, so true can only come from a value that is in the store.
    EXPECT_TRUE(eng::SettingsStore::getInstance().getBool("ISSAVE", false));
    EXPECT_EQ(audio()->musicPath(), "music/music.mp3");
    EXPECT_EQ(audio()->musicState(), eng::RecordingAudioBackend::MusicState::Playing);
    EXPECT_TRUE(audio()->musicLoops());
    EXPECT_TRUE(audio()->loadedEffects().count("music/pop.ogg"));
}

TEST_F(Lifecycle, BackgroundStopsTheLoopSavesAndPausesTheMusic) {
    play(1.0f);
    GAMEDATA::getInstance()->num_lucy_star = 7;
    // The daily timer shows whether frames still advance the game: it must stand still here, and
    // grow in the foreground test below.
    const float timer = find<MenuLayer>()->getDailyTimer();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(audio()->musicState(), eng::RecordingAudioBackend::MusicState::Paused);
    play(10.0f);  // the host would not step, but a stray frame must change nothing
    EXPECT_FLOAT_EQ(find<MenuLayer>()->getDailyTimer(), timer);
    EXPECT_TRUE(MenuLayer::isInitDate);

    // Killed in the background: the process never gets to the destructor.
    const std::string killed = settingsFolder + "/at-kill";
    // The copy is taken before quit(), because the destructor saves too and would hide a missing
    // save on entering the background.
    fs::copy_file(settingsFile(settingsFolder), killed);
    quit();
    // The file already exists, so copy_file would fail without overwrite_existing.
    fs::copy_file(killed, settingsFile(settingsFolder), fs::copy_options::overwrite_existing);
    launch();
    EXPECT_EQ(GAMEDATA::getInstance()->num_lucy_star, 7);
}

TEST_F(Lifecycle, ALevelSentToTheBackgroundComesBackAsItWas) {
    play(1.0f);
    press(find<MenuLayer>()->getUiMap(), "_btn_start");
    play(8.0f);
    GameLayer* game = find<GameLayer>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(GAMEDATA::getInstance()->can_continue);
    // The whole record is compared as text, so a change in any field it holds shows up, not just
    // level and score.
    const std::string state = GAMEDATA::getInstance()->toJsonText();

    app->applicationDidEnterBackground();
    play(3.0f);
    app->applicationWillEnterForeground();
    EXPECT_EQ(find<GameLayer>(), game) << "the screen was rebuilt";
    EXPECT_EQ(GAMEDATA::getInstance()->toJsonText(), state) << "something was reset or reloaded";
}

TEST_F(Lifecycle, ForegroundRestartsTheLoopAndResumesTheMusic) {
    app->applicationDidEnterBackground();
    audio()->clearCalls();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(audio()->musicState(), eng::RecordingAudioBackend::MusicState::Playing);
    const float timer = find<MenuLayer>()->getDailyTimer();
    play(1.0f);
    EXPECT_GT(find<MenuLayer>()->getDailyTimer(), timer);
}

TEST_F(Lifecycle, WithMusicOffTheForegroundStaysSilent) {
    eng::SettingsStore::getInstance().setBool("isMusic", false);
    relaunch();
    EXPECT_FALSE(gex::AudioMgr::sharedAudioMgr()->getIsPlayMusic());
    EXPECT_NE(audio()->musicState(), eng::RecordingAudioBackend::MusicState::Playing);
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    EXPECT_NE(audio()->musicState(), eng::RecordingAudioBackend::MusicState::Playing);
    // The state alone could stay unchanged after a resume with nothing to play, so the calls are
    // checked as well.
    EXPECT_TRUE(audio()->callsOf("resumeBackgroundMusic").empty());
}

TEST_F(Lifecycle, TheEndSavesAndAnObjectThatNeverLaunchedSavesNothing) {
    GAMEDATA::getInstance()->num_lucy_star = 9;
    relaunch();  // the destructor saved
    EXPECT_EQ(GAMEDATA::getInstance()->num_lucy_star, 9);

    // A host that made the object but never launched it must not write the
    // start values over the player's record.
    const std::string before = eng::SettingsStore::getInstance().getString("res");
    // Memory is put back to its start values first, so a wrong save by the unlaunched object would
    // change the stored record.
    GAMEDATA::getInstance()->init();
    { AppDelegate unlaunched; }
    EXPECT_EQ(eng::SettingsStore::getInstance().getString("res"), before);
}

TEST_F(Lifecycle, ABigScreenSizesTheBackdropsAndTouchesStillLand) {
    quit();
    // Set between quit() and launch(), so that the new launch sees this size.
    frameSize = eng::Size(1080, 1920);
    launch();
    EXPECT_EQ(gex::Form::_baseSize, eng::Size(1080, 1920));
    EXPECT_EQ(director()->getWinSize(), eng::Size(480, 800));
    play(1.0f);
    // The frame is 2.25 times as wide and 2.4 times as high as the 480 x 800 design size, so the
    // request arrives only if the touch is mapped back correctly.
    press(find<MenuLayer>()->getUiMap(), "_btn_rank");
    EXPECT_EQ(sdk.requestTexts(), std::vector<std::string>{"showSDKAd 1099"});
}

}  // namespace
