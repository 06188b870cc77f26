#include "app/AppDelegate.h"

#include "app/Audio.h"
#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "data/PlayRecords.h"
#include "engine/core/Director.h"
#include "gex/AudioMgr.h"
#include "gex/Form.h"
#include "meta/MenuScene.h"

AppDelegate::~AppDelegate() {
    if (_launched) GAMEDATA::getInstance()->save();
    PlayRecords::flush();
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    // The host has already attached its surface and told the director its
    // size in pixels; screens and dialogs size their backdrops from it.
    gex::Form::_baseSize = director->getFrameSize();
    director->setContentScaleFactor(1.0f);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      eng::ResolutionPolicy::EXACT_FIT);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);

    Config::getInstance()->initLoading();
    Config::getInstance()->initLevel();
    Audio::getInstance()->prepare();
    GAMEDATA::getInstance()->readJson();
    _launched = true;

    director->runWithScene(MenuScene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    if (_launched) GAMEDATA::getInstance()->save();
    // The figures noted during play go out with the save: a phone may end
    // the app while it is in the background.
    PlayRecords::flush();
    gex::AudioMgr::sharedAudioMgr()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    gex::AudioMgr::sharedAudioMgr()->resumeBackgroundMusic();
}
