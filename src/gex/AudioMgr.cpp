#include "gex/AudioMgr.h"

#include "engine/audio/AudioEngine.h"

namespace gex {

namespace {
eng::AudioEngine& engine() {
    return eng::AudioEngine::getInstance();
}
}  // namespace

AudioMgr* AudioMgr::s_instance = nullptr;

AudioMgr::~AudioMgr() {
    engine().end();
}

AudioMgr* AudioMgr::sharedAudioMgr() {
    if (!s_instance) s_instance = new AudioMgr();
    return s_instance;
}

void AudioMgr::purgeAudioMgr() {
    delete s_instance;
    s_instance = nullptr;
}

void AudioMgr::setIsPlayMusic(bool on) {
    if (on == _isPlayMusic) return;
    _isPlayMusic = on;
    if (on) {
        // Nothing was asked for yet: there is no track to start. The next
        // playBackgroundMusic plays as usual.
        if (_currentMusic.empty()) return;
        engine().preloadBackgroundMusic(_currentMusic);
        engine().playBackgroundMusic(_currentMusic, true);
    } else if (engine().isBackgroundMusicPlaying()) {
        engine().stopBackgroundMusic(true);
    }
}

void AudioMgr::setIsPlayEffect(bool on) {
    if (on == _isPlayEffect) return;
    _isPlayEffect = on;
    if (!on) engine().stopAllEffects();
}

void AudioMgr::playBackgroundMusic(const std::string& path, bool loop) {
    // The menu and the game both ask for the same track; changing scenes must
    // not restart it.
    if (path == _currentMusic) return;
    _currentMusic = path;
    if (engine().isBackgroundMusicPlaying()) engine().stopBackgroundMusic(false);
    if (_isPlayMusic) {
        engine().playBackgroundMusic(path, loop);
    } else {
        // Silent, but the path is remembered for when the switch goes on.
        engine().pauseBackgroundMusic();
    }
}

void AudioMgr::stopBackgroundMusic(bool release) {
    engine().stopBackgroundMusic(release);
    _currentMusic.clear();
}

void AudioMgr::pauseBackgroundMusic() {
    engine().pauseBackgroundMusic();
}

void AudioMgr::resumeBackgroundMusic() {
    if (_isPlayMusic) engine().resumeBackgroundMusic();
}

unsigned int AudioMgr::playEffect(const std::string& path, bool loop) {
    if (!_isPlayEffect) return 0;
    return engine().playEffect(path, loop);
}

void AudioMgr::preloadBackgroundMusic(const std::string& path) {
    engine().preloadBackgroundMusic(path);
}

void AudioMgr::preloadEffect(const std::string& path) {
    engine().preloadEffect(path);
}

void AudioMgr::stopEffect(unsigned int id) {
    engine().stopEffect(id);
}

void AudioMgr::stopAllEffects() {
    engine().stopAllEffects();
}

void AudioMgr::setBackgroundMusicVolume(float volume) {
    engine().setBackgroundMusicVolume(volume);
}

void AudioMgr::setEffectsVolume(float volume) {
    engine().setEffectsVolume(volume);
}

void AudioMgr::end() {
    engine().end();
}

}  // namespace gex
