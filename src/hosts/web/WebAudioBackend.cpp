#include "hosts/web/WebAudioBackend.h"

#include <algorithm>

#include "engine/base/AssetLog.h"
#include "engine/formats/SoundFile.h"
#include "hosts/web/WebJs.h"

namespace web {

namespace {
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

bool WebAudioBackend::load(const std::string& path) {
    if (path.empty()) return false;
    if (_missing.count(path)) return false;
    if (gd_audio_loaded(path.c_str())) return true;
    if (!_loading) {
        // The page holds the key as a sound still decoding: music asked to
        // play waits for it, an effect is dropped if it comes too late.
        if (!gd_audio_expect(path.c_str())) {
            _missing.insert(path);
            return false;
        }
        _noted.push_back(path);
        return true;
    }
    decode(path);
    return !_missing.count(path);
}

void WebAudioBackend::decode(const std::string& path) {
    // A damaged file decodes to a clipped sound or noise, or not at all; the
    // browser's decoder says nothing in either case. The page's side logs
    // what the browser cannot decode.
    std::string bytes;
    const std::string problem = eng::readSoundFile(path, bytes);
    if (!problem.empty()) {
        eng::logBadAsset(path, problem, "the game plays on without this sound");
        _missing.insert(path);
        gd_audio_fail(path.c_str());
        return;
    }
    if (!gd_audio_load(path.c_str(), bytes.data(), bytes.size())) {
        _missing.insert(path);
        gd_audio_fail(path.c_str());
    }
}

void WebAudioBackend::startLoading() {
    if (_loading) return;
    _loading = true;
    std::vector<std::string> noted;
    noted.swap(_noted);
    for (const std::string& path : noted) {
        // Unloaded meanwhile (the page forgot it): nothing to load.
        if (gd_audio_loaded(path.c_str())) decode(path);
    }
}

void WebAudioBackend::preloadBackgroundMusic(const std::string& path) {
    load(path);
}

void WebAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    if (!load(path)) {
        gd_music_stop(0);
        return;
    }
    gd_music_play(path.c_str(), loop ? 1 : 0);
}

void WebAudioBackend::stopBackgroundMusic(bool releaseData) {
    gd_music_stop(releaseData ? 1 : 0);
}

void WebAudioBackend::pauseBackgroundMusic() {
    gd_music_pause();
}

void WebAudioBackend::resumeBackgroundMusic() {
    gd_music_resume();
}

bool WebAudioBackend::isBackgroundMusicPlaying() const {
    return gd_music_playing() != 0;
}

void WebAudioBackend::setBackgroundMusicVolume(float volume) {
    _musicVolume = clamp01(volume);
    gd_music_volume(_musicVolume);
}

unsigned int WebAudioBackend::playEffect(const std::string& path, bool loop) {
    if (!load(path)) return 0;
    unsigned int id = _nextId++;
    if (_nextId == 0) _nextId = 1;
    gd_effect_play(path.c_str(), id, loop ? 1 : 0);
    return id;
}

void WebAudioBackend::stopEffect(unsigned int id) {
    gd_effect_stop(id);
}

void WebAudioBackend::stopAllEffects() {
    gd_effect_stop_all();
}

void WebAudioBackend::preloadEffect(const std::string& path) {
    load(path);
}

void WebAudioBackend::unloadEffect(const std::string& path) {
    if (!path.empty()) gd_audio_unload(path.c_str());
}

void WebAudioBackend::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    gd_effects_volume(_effectsVolume);
}

void WebAudioBackend::end() {
    gd_audio_end();
    _musicVolume = _effectsVolume = 1.0f;
    _missing.clear();
    _noted.clear();
}

}  // namespace web
