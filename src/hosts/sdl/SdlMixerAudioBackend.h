#pragma once
// The desktop's sound: SDL2_mixer playing OGG and MP3 (and WAV) from the
// asset tree. One music stream, effects on mixer channels (more channels are
// allocated when all are busy). When no audio device can be opened (a
// machine without sound, CI) the backend stays silent: plays return 0 and
// nothing reports as playing.
//
// Opening the device is slow (a sound server to reach, drivers to probe;
// giving up on a machine without sound waits for SDL's device watcher) and
// decoding the effects is the rest of the sound's start-up, so both happen
// on the backend's loader thread while the game starts. Until the device is
// open, the music and the effects asked for are noted and started by the
// loader as soon as it is (and the effect decoded). Effects are always
// decoded on the loader (one decoder at a time); playing one waits for its
// decoding. The loader sleeps while there is nothing to decode.
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_thread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace desktop {

class SdlMixerAudioBackend : public eng::AudioBackend {
public:
    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;

    // True when an audio device was opened (waits for the opening).
    bool isOpen() const;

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
    // What the loader made of a sound: the chunk, or why there is none.
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string problem;
    };
    // An effect played before the device was open: the loader starts it
    // once it is decoded.
    struct WantedPlay {
        std::string path;
        unsigned int id;
        bool loop;
    };
    // The music asked for before the device was open (under _mutex).
    struct Wanted {
        std::vector<std::pair<std::string, std::string>> preloads;  // path, file bytes
        std::string path, bytes;                                    // empty: none
        bool loop = false;
        bool paused = false;
    };

    // The file's bytes when they can be played; empty (and the file is
    // logged once and not read again) when it is missing or damaged.
    std::string readSound(const std::string& path);
    void unplayable(const std::string& path, const std::string& problem);
    Music* loadMusic(const std::string& path);
    // Music from file bytes; problem says why not (any thread).
    Music* decodeMusic(const std::string& path, std::string bytes, std::string& problem);
    Mix_Chunk* loadChunk(const std::string& path);
    // Under _mutex: has the loader decode the file's bytes (first: before
    // what is already waiting), unless it has that sound already or to do.
    void queueDecoding(const std::string& path, std::string bytes, bool first);
    // Plays a decoded effect on a free channel (more when all are busy) as
    // id; false when it cannot. Either thread, under _mutex.
    bool startEffect(Mix_Chunk* chunk, bool loop, unsigned int id);
    // Loader, under _mutex: starts the wanted plays of the decoded effect.
    void startWantedPlays(const std::string& path, Mix_Chunk* chunk);
    unsigned int takeId();
    void freeMusic(const std::string& path);

    // The loader thread: opens the device, starts the music asked for
    // meanwhile, then decodes queued effects until the backend ends.
    void load();
    void openDevice();
    void startWantedMusic();
    // Main thread: until the opening is over.
    void waitOpen() const;
    // Main thread: while the device is being opened, notes in what is
    // wanted of the music and says true; once it is open, false.
    bool whileOpening(const std::function<void(Wanted&)>& note);
    // Main thread: takes what the loader decoded and reports what it could not.
    void collect();
    // True once the opening is over; before, music calls only note what is wanted.
    bool opened() const { return _opened.load(std::memory_order_acquire); }

    bool _open = false;  // written by the loader before _opened, then by end()
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::map<std::string, Music> _music;
    std::string _currentMusic;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::set<std::string> _unplayable;      // sounds found missing or damaged
    std::vector<unsigned int> _channelIds;  // effect id playing on each channel (0: none; _mutex)
    unsigned int _nextId = 1;

    // An SDL thread, not a std::thread: SDL frees what it keeps per thread
    // (the error text the loader's failures set) only for its own threads.
    SDL_Thread* _loader = nullptr;
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::atomic<bool> _opened{false};
    bool _stopping = false;                                  // under _mutex
    std::deque<std::pair<std::string, std::string>> _queue;  // effects to decode: path, bytes
    std::set<std::string> _decoding;                         // queued or being decoded
    std::map<std::string, Decoded> _decoded;                 // decoded, not yet collected
    std::vector<std::pair<std::string, std::string>> _musicProblems;  // path, problem
    std::vector<std::string> _loaderLines;  // the loader's log lines, logged by the main thread
    Wanted _wanted;
    std::vector<WantedPlay> _wantedPlays;  // under _mutex
};

}  // namespace desktop
