#pragma once
// The web build's sound: Web Audio through library_gleamdrop.js. The
// browser decodes OGG and MP3 itself; the bytes come from the asset tree
// (the preloaded virtual file system). Browsers start audio only after the
// first user gesture: until then music waits (and starts with that gesture)
// and effects are silent.
#include <set>
#include <string>
#include <vector>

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

    // Until this is called, sounds asked for are only noted (music asked to
    // play waits for its sound): reading, checking and handing them to the
    // browser is a good part of the page's start, and nothing can be heard
    // before the first frame anyway. The host calls it a moment after that
    // frame is on the screen, or at the first tap or key (nothing can be
    // heard before one); the noted sounds are loaded then, in the order asked.
    void startLoading();

private:
    // Hands the file to the browser for decoding (or notes it, before
    // startLoading); false when it is missing.
    bool load(const std::string& path);
    // Reads, checks and hands over a sound the page already expects.
    void decode(const std::string& path);

    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::set<std::string> _missing;   // asked for once and missing, damaged or refused
    bool _loading = false;            // startLoading() was called
    std::vector<std::string> _noted;  // asked for before it, to load then
    unsigned int _nextId = 1;
};

}  // namespace web
