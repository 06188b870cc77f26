#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace eng {

// An audio backend that plays nothing but keeps the state a real one would
// (current track, playing/paused, loop, volumes, effect ids, loaded sounds)
// and logs every call that changes something as one readable line, so tests
// can assert exactly what was played:
//   "preloadBackgroundMusic music/music.ogg"
//   "playBackgroundMusic music/music.mp3 loop=1"
//   "stopBackgroundMusic release=0"      "pauseBackgroundMusic"   "resumeBackgroundMusic"
//   "setBackgroundMusicVolume 0.5"       "setEffectsVolume 1"
//   "playEffect music/pop.ogg loop=0 -> 3"   "stopEffect 3"   "stopAllEffects"
//   "preloadEffect music/pop.ogg"        "unloadEffect music/pop.ogg"   "end"
// Queries (is-playing, volumes) are not logged. Effect ids count up from 1
// and are never reused, also across end(). An empty path cannot play.
class RecordingAudioBackend : public AudioBackend {
public:
    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop;
    };

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return _musicState == MusicState::Playing; }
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

    // --- what tests look at ---------------------------------------------
    // Every logged call, oldest first.
    const std::vector<std::string>& calls() const { return _calls; }
    // The logged calls of one kind ("playEffect", "stopBackgroundMusic", ...).
    std::vector<std::string> callsOf(const std::string& name) const;
    void clearCalls() { _calls.clear(); }

    // The track last started (kept while paused; empty once stopped).
    const std::string& musicPath() const { return _musicPath; }
    MusicState musicState() const { return _musicState; }
    bool musicLoops() const { return _musicLoop; }
    // Music files whose data is loaded (preloaded or played, not yet released).
    const std::set<std::string>& loadedMusic() const { return _loadedMusic; }
    // Effects sounding now, by id.
    const std::map<unsigned int, Effect>& playingEffects() const { return _playing; }
    bool isEffectPlaying(unsigned int id) const { return _playing.count(id) != 0; }
    // Effect files whose data is loaded (preloaded or played, not unloaded).
    const std::set<std::string>& loadedEffects() const { return _loadedEffects; }

    // Lets time pass: every effect that does not loop reaches its end, as a
    // real backend's would. Not logged: the game did not call anything.
    void finishOneShotEffects();

private:
    void record(std::string line) { _calls.push_back(std::move(line)); }
    static float clampVolume(float v);

    std::vector<std::string> _calls;
    std::string _musicPath;
    MusicState _musicState = MusicState::Stopped;
    bool _musicLoop = false;
    float _musicVolume = 1.0f;
    std::set<std::string> _loadedMusic;
    unsigned int _nextEffectId = 1;
    std::map<unsigned int, Effect> _playing;
    std::set<std::string> _loadedEffects;
    float _effectsVolume = 1.0f;
};

}  // namespace eng
