package com.gleamdrop.app;

/**
 * The library's sound calls (static, on the GL thread), passed to the installed player. Without
 * a player nothing plays: music does not start and effects get no id.
 */
public final class SoundBridge {
    private static volatile SoundPlayer player;

    private SoundBridge() {}

    /** Installs what plays the sounds; null silences them. */
    public static void install(SoundPlayer p) {
        player = p;
    }

    public static void preloadMusic(String path) {
        final SoundPlayer p = player;
        if (p != null) p.preloadMusic(path);
    }

    public static boolean playMusic(String path, boolean loop) {
        final SoundPlayer p = player;
        return p != null && p.playMusic(path, loop);
    }

    public static void stopMusic(boolean release) {
        final SoundPlayer p = player;
        if (p != null) p.stopMusic(release);
    }

    public static void pauseMusic() {
        final SoundPlayer p = player;
        if (p != null) p.pauseMusic();
    }

    public static void resumeMusic() {
        final SoundPlayer p = player;
        if (p != null) p.resumeMusic();
    }

    public static boolean isMusicPlaying() {
        final SoundPlayer p = player;
        return p != null && p.isMusicPlaying();
    }

    public static void setMusicVolume(float volume) {
        final SoundPlayer p = player;
        if (p != null) p.setMusicVolume(volume);
    }

    public static int playEffect(String path, boolean loop) {
        final SoundPlayer p = player;
        return p == null ? 0 : Math.max(0, p.playEffect(path, loop));
    }

    public static void stopEffect(int id) {
        final SoundPlayer p = player;
        if (p != null) p.stopEffect(id);
    }

    public static void stopAllEffects() {
        final SoundPlayer p = player;
        if (p != null) p.stopAllEffects();
    }

    public static void preloadEffect(String path) {
        final SoundPlayer p = player;
        if (p != null) p.preloadEffect(path);
    }

    public static void unloadEffect(String path) {
        final SoundPlayer p = player;
        if (p != null) p.unloadEffect(path);
    }

    public static void setEffectsVolume(float volume) {
        final SoundPlayer p = player;
        if (p != null) p.setEffectsVolume(volume);
    }

    public static void end() {
        final SoundPlayer p = player;
        if (p != null) p.end();
    }
}
