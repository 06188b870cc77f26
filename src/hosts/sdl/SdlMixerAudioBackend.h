#pragma once
// The desktop's sound: SDL2_mixer playing OGG and MP3 (and WAV) from the
// asset tree. One music stream, effects on mixer channels (more channels are
// allocated when all are busy). When no audio device can be opened (a
// machine without sound, CI) the backend stays silent: plays return 0 and
// nothing reports as playing.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace desktop {

class SdlMixerAudioBackend : public eng::AudioBackend {
public:
    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;

    // True when an audio device was opened.
    bool isOpen() const { return _open; }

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
    struct Music {
        std::string bytes;  // SDL_mixer streams music from this memory
        Mix_Music* music = nullptr;
    };
    // The file's bytes when they can be played; empty (and the file is
    // logged once and not read again) when it is missing or damaged.
    std::string readSound(const std::string& path);
    void unplayable(const std::string& path, const std::string& problem);
    Music* loadMusic(const std::string& path);
    Mix_Chunk* loadChunk(const std::string& path);
    void freeMusic(const std::string& path);

    bool _open = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::map<std::string, Music> _music;
    std::string _currentMusic;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::set<std::string> _unplayable;      // sounds found missing or damaged
    std::vector<unsigned int> _channelIds;  // effect id playing on each channel (0: none)
    unsigned int _nextId = 1;
};

}  // namespace desktop
