/*
 * Forwards the board's requests for sounds, adverts, task progress and stored counters to
 * game-wide singletons, the platform bridge and an installed reporter; the reporter pointer is the
 * only state kept here.
 */
#include "board/BoardServices.h"

#include "app/SdkBridge.h"
#include "engine/storage/SettingsStore.h"
#include "gex/AudioMgr.h"

GameBoardServices& GameBoardServices::instance() {
    static GameBoardServices services;
    return services;
}

void GameBoardServices::playEffect(const char* path) {
    gex::AudioMgr::sharedAudioMgr()->playEffect(path, false);
}

void GameBoardServices::showAdvert(int code) {
    gex::showSDKAd(code);
}

// A reporter called from here gets a null board, so it must not dereference it.
void GameBoardServices::reportTask(int kind, int a, int b) {
    // The task counter ignores which board reported.
    if (_reporter) _reporter(kind, a, b, nullptr);
}

int GameBoardServices::getInt(const char* key, int fallback) {
    return eng::SettingsStore::getInstance().getInt(key, fallback);
}

void GameBoardServices::setInt(const char* key, int value) {
    eng::SettingsStore::getInstance().setInt(key, value);
}
