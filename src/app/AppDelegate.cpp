#include "app/AppDelegate.h"

#include "app/Audio.h"
#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "data/PlayRecords.h"
#include "engine/base/AssetLog.h"
#include "engine/core/Director.h"
#include "engine/platform/Platform.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Armature.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "gex/AudioMgr.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorMgr.h"
#include "gex/EventMgr.h"
#include "gex/Form.h"
#include "meta/MenuLayer.h"
#include "meta/MenuScene.h"

namespace {

// The files without which the game cannot be played as made: the rules, the
// levels, the tiles (and buttons), and the menu every game starts from.
// Without them the screen would be black or magenta and the rules silently
// different, so the player is told instead. Empty when all are usable.
std::string unusableAssets() {
    std::string faults;
    auto add = [&faults](const std::string& fault) {
        faults += (faults.empty() ? "" : " ") + fault;
    };
    const Config* config = Config::getInstance();
    if (!config->getIniProblem().empty())
        add("The rules file dat/ini.dat: " + config->getIniProblem() + ".");
    if (!config->getLevelProblem().empty())
        add("The levels file dat/level.dat: " + config->getLevelProblem() + ".");
    if (!eng::SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded("image/newPic.plist"))
        add("The tile pictures image/newPic.plist: they cannot be loaded.");
    // Opened here so that its fault is logged with what it leads to; the
    // menu then builds from the cached document.
    const rapidjson::Value& menu =
        gex::ConfigMgr::sharedConfigMgr()->open("ui/menu.gui", "the game does not start");
    if (!menu.IsObject() && !menu.IsArray())
        add("The menu layout ui/menu.gui: it is missing or damaged.");
    return faults;
}

}  // namespace

void AppDelegate::resetProcessState() {
    GAMEDATA::getInstance()->init();
    Config::getInstance()->reset();
    gex::ConfigMgr::purgeConfigMgr();
    gex::EventMgr::purgeEventMgr();
    gex::EditorMgr::purgeEditorMgr();
    gex::AudioMgr::purgeAudioMgr();
    eng::SpriteFrameCache::getInstance().removeSpriteFrames();
    eng::AnimationCache::getInstance().removeAllAnimations();
    eng::TextureCache::getInstance().removeAllTextures();
    eng::LabelBMFont::purgeCachedData();
    eng::ParticleSystem::purgeCachedData();
    eng::forgetBadAssets();
    eng::ArmatureDataManager::getInstance().removeAll();
    PlayRecords::discardPending();
    MenuLayer::isInitDate = true;
}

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
    const std::string faults = unusableAssets();
    if (!faults.empty()) {
        // Refused before the save is read, so nothing overwrites the
        // player's record: a repaired install continues where they were.
        eng::reportFatal(
            "Gleamdrop cannot start because some of its files are missing or "
            "damaged. " +
            faults + " Reinstalling the game should mend this.");
        return false;
    }
    Audio::getInstance()->prepare();
    GAMEDATA::getInstance()->readJson();
    _launched = true;

    director->runWithScene(MenuScene::create());
    return true;
}

std::vector<std::string> AppDelegate::startPictures() const {
    return {"image/newPic.png", "image/bg_menu.png"};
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
