package com.gleamdrop.app;

/**
 * What plays the library's sounds (the media player and sound pool in the app). Paths are asset
 * paths ("music/pop.ogg"). Called on the GL thread. The library keeps the rules (what may be
 * paused or resumed, volumes in 0..1); a player only plays.
 */
public interface SoundPlayer {
    void preloadMusic(String path);

    /** Starts path as the one music track; false when it cannot be played. */
    boolean playMusic(String path, boolean loop);

    void stopMusic(boolean release);

    void pauseMusic();

    void resumeMusic();

    /** False once a track played without loop has ended. */
    boolean isMusicPlaying();

    void setMusicVolume(float volume);

    /** A non-zero id for the playing effect, or 0 when it cannot be played. */
    int playEffect(String path, boolean loop);

    void stopEffect(int id);

    void stopAllEffects();

    void preloadEffect(String path);

    void unloadEffect(String path);

    void setEffectsVolume(float volume);

    /** Stops everything and frees every loaded sound. */
    void end();
}
