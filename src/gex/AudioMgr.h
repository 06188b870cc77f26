#pragma once
// The sound switchboard in front of the engine's audio engine: a music
// switch, an effect switch and the current music file, so that switching
// music back on restarts what was last asked for.
//
// The switches are not persisted here; the configuration applies the stored
// ones at launch and the pause screen stores its changes.
#include <string>

namespace gex {

class AudioMgr {
public:
    virtual ~AudioMgr();

    // The instance, created on first use with both switches on.
    static AudioMgr* sharedAudioMgr();
    // Destroys the instance, shutting the audio engine down.
    static void purgeAudioMgr();

    bool getIsPlayMusic() const { return _isPlayMusic; }
    bool getIsPlayEffect() const { return _isPlayEffect; }
    // The file last requested as background music (empty when none).
    const std::string& getCurrentMusic() const { return _currentMusic; }

    // Off stops playing music and releases it; on restarts the current music
    // from the beginning, looping. Setting the value it already has does nothing.
    void setIsPlayMusic(bool on);
    // Off stops every playing effect. Setting the value it already has does nothing.
    void setIsPlayEffect(bool on);

    // Makes `path` the current music and plays it if the music switch is on.
    // Asking for the current music again does nothing (no restart).
    void playBackgroundMusic(const std::string& path, bool loop);
    // Stops the music (releasing its data if asked) and forgets the current music.
    void stopBackgroundMusic(bool release = false);
    void pauseBackgroundMusic();
    // Resumes only while the music switch is on.
    void resumeBackgroundMusic();
    // Plays an effect while the effect switch is on; returns its id, or 0.
    unsigned int playEffect(const std::string& path, bool loop = false);

    // Passed to the audio engine unchanged.
    void preloadBackgroundMusic(const std::string& path);
    void preloadEffect(const std::string& path);
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);
    void end();

private:
    AudioMgr() = default;

    bool _isPlayMusic = true;
    bool _isPlayEffect = true;
    std::string _currentMusic;

    static AudioMgr* s_instance;
};

}  // namespace gex
