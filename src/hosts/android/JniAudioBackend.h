#pragma once
// Sound on Android: the engine's audio backend over the app's Java class
// com.gleamdrop.app.SoundBridge, whose static methods play through the
// phone's media player and sound pool. The rules every backend keeps
// (volumes clamped and starting at 1, pause only what plays, resume only
// what is paused, a track that cannot be loaded leaves the music stopped)
// are kept here, so the Java side only plays. A Java side without a method
// simply plays nothing for that call.
//
// What the app's SoundBridge declares:
//   public static void preloadMusic(String path);
//   public static boolean playMusic(String path, boolean loop);  // false: cannot play
//   public static void stopMusic(boolean release);
//   public static void pauseMusic();
//   public static void resumeMusic();
//   public static boolean isMusicPlaying();  // false once a single play ended
//   public static void setMusicVolume(float volume);
//   public static int playEffect(String path, boolean loop);  // 0: cannot play
//   public static void stopEffect(int id);
//   public static void stopAllEffects();
//   public static void preloadEffect(String path);
//   public static void unloadEffect(String path);
//   public static void setEffectsVolume(float volume);
//   public static void end();
#include <string>

#include "engine/audio/AudioEngine.h"

namespace android_host {

// The Java class the sound goes to, in JNI's slash form.
extern const char* const kSoundBridgeClass;

class JniAudioBackend : public eng::AudioBackend {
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
    enum class Music { Stopped, Playing, Paused };
    Music _music = Music::Stopped;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

}  // namespace android_host
