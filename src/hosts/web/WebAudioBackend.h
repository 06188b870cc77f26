#pragma once
// The web build's sound: Web Audio through library_gleamdrop.js. The
// browser decodes OGG and MP3 itself; the bytes come from the asset tree
// (the preloaded virtual file system). Browsers start audio only after the
// first user gesture: until then music waits (and starts with that gesture)
// and effects are silent.
#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace web {

class WebAudioBackend : public eng::AudioBackend {
public:
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }
    unsigned int playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }
    void end() override;

private:
    // Hands the file to the browser for decoding; false when it is missing.
    bool load(const std::string& path);

    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::set<std::string> _missing;  // asked for once and missing, damaged or refused
    unsigned int _nextId = 1;
};

}  // namespace web
