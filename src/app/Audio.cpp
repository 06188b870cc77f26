#include "app/Audio.h"

#include "gex/AudioMgr.h"

Audio* Audio::getInstance() {
    static Audio* instance = new Audio();
    return instance;
}

void Audio::prepare() {
    gex::AudioMgr* audio = gex::AudioMgr::sharedAudioMgr();
    // The track preloaded is the .ogg; the one played is the .mp3 (both ship
    // with the app).
    audio->preloadBackgroundMusic("music/music.ogg");
    audio->preloadEffect("music/readygo.ogg");
    audio->preloadEffect("music/pop.ogg");
    audio->preloadEffect("music/combo_1.ogg");
    audio->preloadEffect("music/combo_2.ogg");
    audio->preloadEffect("music/combo_3.ogg");
}

void Audio::playBGM() {
    gex::AudioMgr::sharedAudioMgr()->playBackgroundMusic("music/music.mp3", true);
}
