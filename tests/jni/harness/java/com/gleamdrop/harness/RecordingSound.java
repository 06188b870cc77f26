package com.gleamdrop.harness;

import com.gleamdrop.app.SoundPlayer;

import java.util.ArrayList;
import java.util.List;

/** A player that plays nothing and records what it was asked, one line per call. */
final class RecordingSound implements SoundPlayer {
    private final List<String> calls = new ArrayList<>();
    private boolean musicPlaying = false;
    private int nextId = 1;

    synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    synchronized boolean musicPlaying() {
        return musicPlaying;
    }

    private synchronized void note(String line) {
        calls.add(line);
    }

    @Override
    public void preloadMusic(String path) {
        note("preloadMusic " + path);
    }

    @Override
    public synchronized boolean playMusic(String path, boolean loop) {
        note("playMusic " + path + (loop ? " loop" : ""));
        musicPlaying = true;
        return true;
    }

    @Override
    public synchronized void stopMusic(boolean release) {
        note("stopMusic");
        musicPlaying = false;
    }

    @Override
    public synchronized void pauseMusic() {
        note("pauseMusic");
        musicPlaying = false;
    }

    @Override
    public synchronized void resumeMusic() {
        note("resumeMusic");
        musicPlaying = true;
    }

    @Override
    public synchronized boolean isMusicPlaying() {
        return musicPlaying;
    }

    @Override
    public void setMusicVolume(float volume) {
        note("setMusicVolume " + volume);
    }

    @Override
    public synchronized int playEffect(String path, boolean loop) {
        note("playEffect " + path);
        return nextId++;
    }

    @Override
    public void stopEffect(int id) {
        note("stopEffect " + id);
    }

    @Override
    public void stopAllEffects() {
        note("stopAllEffects");
    }

    @Override
    public void preloadEffect(String path) {
        note("preloadEffect " + path);
    }

    @Override
    public void unloadEffect(String path) {
        note("unloadEffect " + path);
    }

    @Override
    public void setEffectsVolume(float volume) {
        note("setEffectsVolume " + volume);
    }

    @Override
    public synchronized void end() {
        note("end");
        musicPlaying = false;
    }
}
