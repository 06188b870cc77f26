package com.gleamdrop.app;

import java.util.ArrayList;
import java.util.List;

/**
 * The sound side of the app as the JNI tests see it: every static method the library's audio
 * backend calls records one line, and answers what the test scripted.
 */
public final class SoundBridge {
    private static final List<String> calls = new ArrayList<>();
    private static boolean playAnswer = true;
    private static boolean playingAnswer = true;
    private static int effectAnswer = 7;
    private static boolean failNextCall = false;

    private SoundBridge() {}

    public static void preloadMusic(String path) {
        record("preloadMusic " + path);
    }

    public static boolean playMusic(String path, boolean loop) {
        record("playMusic " + path + " " + loop);
        return playAnswer;
    }

    public static void stopMusic(boolean release) {
        record("stopMusic " + release);
    }

    public static void pauseMusic() {
        record("pauseMusic");
    }

    public static void resumeMusic() {
        record("resumeMusic");
    }

    public static boolean isMusicPlaying() {
        record("isMusicPlaying");
        return playingAnswer;
    }

    public static void setMusicVolume(float volume) {
        record("setMusicVolume " + volume);
    }

    public static int playEffect(String path, boolean loop) {
        record("playEffect " + path + " " + loop);
        return effectAnswer;
    }

    public static void stopEffect(int id) {
        record("stopEffect " + id);
    }

    public static void stopAllEffects() {
        record("stopAllEffects");
    }

    public static void preloadEffect(String path) {
        record("preloadEffect " + path);
    }

    public static void unloadEffect(String path) {
        record("unloadEffect " + path);
    }

    public static void setEffectsVolume(float volume) {
        record("setEffectsVolume " + volume);
    }

    public static void end() {
        record("end");
    }

    // --- test hooks ---------------------------------------------------------

    /** What the next calls answer: playMusic, isMusicPlaying, playEffect. */
    public static synchronized void script(boolean play, boolean playing, int effect) {
        playAnswer = play;
        playingAnswer = playing;
        effectAnswer = effect;
    }

    /** Makes the next recorded call throw after recording. */
    public static synchronized void failNextCall() {
        failNextCall = true;
    }

    /** The calls recorded so far, oldest first, joined by newlines; clears them. */
    public static synchronized String takeCalls() {
        String joined = String.join("\n", calls);
        calls.clear();
        return joined;
    }

    private static synchronized void record(String line) {
        calls.add(line);
        if (failNextCall) {
            failNextCall = false;
            throw new IllegalStateException("the sound system is gone");
        }
    }
}
