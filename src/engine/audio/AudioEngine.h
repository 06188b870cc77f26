#pragma once
#include <memory>
#include <string>

namespace eng {

// What a host's sound system provides. Paths are asset paths. Every backend
// keeps to the same rules so the game sounds the same on every host:
// - volumes are clamped to 0..1 and start at 1;
// - playing music replaces the track that was playing and starts from the
//   beginning; a track that cannot be loaded leaves the music stopped;
// - pausing when nothing plays, or resuming when nothing is paused, does nothing;
// - stopping an effect id that is unknown or already finished does nothing;
// - after end() the backend works again from the next call on, as if new
//   (volumes back at 1).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Loads a music file so a later play starts without delay.
    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    // Starts `path` as the one music track, looping forever when `loop`.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // Stops the music; releaseData also frees the track's loaded data.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    // Pauses the playing track where it is.
    virtual void pauseBackgroundMusic() = 0;
    // Continues a paused track from where it was paused.
    virtual void resumeBackgroundMusic() = 0;
    // True while a track plays (not when it is paused or stopped).
    virtual bool isBackgroundMusicPlaying() const = 0;
    // Sets the music volume (0..1).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    // The music volume (0..1).
    virtual float getBackgroundMusicVolume() const = 0;
    // Plays an effect over whatever else plays; returns a non-zero id for
    // it, or 0 when it cannot play (empty path, missing or undecodable file).
    virtual unsigned int playEffect(const std::string& path, bool loop) = 0;
    // Stops one playing effect.
    virtual void stopEffect(unsigned int id) = 0;
    // Stops every playing effect.
    virtual void stopAllEffects() = 0;
    // Loads an effect so its first play starts without delay.
    virtual void preloadEffect(const std::string& path) = 0;
    // Stops the effect's playing instances and frees its data.
    virtual void unloadEffect(const std::string& path) = 0;
    // Sets the volume of every effect (0..1).
    virtual void setEffectsVolume(float volume) = 0;
    // The effects volume (0..1).
    virtual float getEffectsVolume() const = 0;
    // Stops everything and frees every loaded sound.
    virtual void end() = 0;
};

// The engine's audio engine: one background music track and any number of
// effects, forwarded to the backend the host installed. Without a backend
// every call is a silent no-op: queries answer false or 0 and playEffect
// gives 0 (headless runs).
class AudioEngine {
public:
    static AudioEngine& getInstance();
    // Installs the backend (owned); nullptr removes it. The previous backend
    // is ended first, so nothing it played keeps sounding.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // The installed backend, or null.
    AudioBackend* backend() const { return _backend.get(); }

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;
    unsigned int playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;
    // Stops and frees everything; the backend stays installed and plays
    // again on the next call.
    void end();

private:
    std::unique_ptr<AudioBackend> _backend;
};

}  // namespace eng
