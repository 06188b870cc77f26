package com.gleamdrop.app.device;

import android.content.res.AssetFileDescriptor;
import android.content.res.AssetManager;
import android.media.AudioAttributes;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;

import com.gleamdrop.app.SoundPlayer;

import java.io.IOException;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * The game's sounds on the phone: one media player for the music track and a sound pool for the
 * effects, both reading the app's assets (sound files are stored uncompressed in the package, so
 * they open as file descriptors). An effect asked for before its first load completes plays as
 * soon as it is loaded.
 */
final class AndroidSoundPlayer implements SoundPlayer {
    private static final String TAG = "Gleamdrop";
    private static final int MAX_STREAMS = 8;

    private final AssetManager assets;
    private final SoundPool pool;
    private final Object lock = new Object();
    private final Map<String, Integer> sampleByPath = new HashMap<>();
    private final Set<Integer> loadedSamples = new HashSet<>();
    // Our effect id -> the pool's stream id (0 until a pending effect starts).
    private final Map<Integer, Integer> streams = new HashMap<>();
    // Sample id -> our effect ids waiting for that sample to load, with their loop flag.
    private final Map<Integer, Map<Integer, Boolean>> waiting = new HashMap<>();
    private int nextEffectId = 1;
    private float effectsVolume = 1f;

    private MediaPlayer music;
    private float musicVolume = 1f;

    AndroidSoundPlayer(AssetManager assets) {
        this.assets = assets;
        pool =
                new SoundPool.Builder()
                        .setMaxStreams(MAX_STREAMS)
                        .setAudioAttributes(
                                new AudioAttributes.Builder()
                                        .setUsage(AudioAttributes.USAGE_GAME)
                                        .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                                        .build())
                        .build();
        pool.setOnLoadCompleteListener(this::loaded);
    }

    // ---- music ------------------------------------------------------------

    @Override
    public void preloadMusic(String path) {
        // The media player prepares the track when it is played; the first
        // play of a short track costs no more than this would.
    }

    @Override
    public boolean playMusic(String path, boolean loop) {
        releaseMusic();
        final MediaPlayer player = new MediaPlayer();
        try (AssetFileDescriptor fd = assets.openFd(path)) {
            player.setDataSource(fd.getFileDescriptor(), fd.getStartOffset(), fd.getLength());
            player.setLooping(loop);
            player.setVolume(musicVolume, musicVolume);
            player.prepare();
            player.start();
        } catch (IOException | RuntimeException e) {
            Log.w(TAG, "cannot play " + path + ": " + e);
            player.release();
            return false;
        }
        music = player;
        return true;
    }

    @Override
    public void stopMusic(boolean release) {
        releaseMusic();
    }

    @Override
    public void pauseMusic() {
        if (music != null && music.isPlaying()) music.pause();
    }

    @Override
    public void resumeMusic() {
        if (music != null && !music.isPlaying()) music.start();
    }

    @Override
    public boolean isMusicPlaying() {
        return music != null && music.isPlaying();
    }

    @Override
    public void setMusicVolume(float volume) {
        musicVolume = volume;
        if (music != null) music.setVolume(volume, volume);
    }

    private void releaseMusic() {
        if (music == null) return;
        music.release();
        music = null;
    }

    // ---- effects ------------------------------------------------------------

    @Override
    public int playEffect(String path, boolean loop) {
        synchronized (lock) {
            final int sample = sample(path);
            if (sample == 0) return 0;
            final int id = nextEffectId++;
            if (nextEffectId <= 0) nextEffectId = 1;
            if (loadedSamples.contains(sample)) {
                final int stream = start(sample, loop);
                if (stream == 0) return 0;
                streams.put(id, stream);
            } else {
                streams.put(id, 0);
                waiting.computeIfAbsent(sample, s -> new HashMap<>()).put(id, loop);
            }
            return id;
        }
    }

    @Override
    public void stopEffect(int id) {
        synchronized (lock) {
            final Integer stream = streams.remove(id);
            if (stream != null && stream != 0) pool.stop(stream);
            for (Map<Integer, Boolean> ids : waiting.values()) ids.remove(id);
        }
    }

    @Override
    public void stopAllEffects() {
        synchronized (lock) {
            for (int stream : streams.values()) {
                if (stream != 0) pool.stop(stream);
            }
            streams.clear();
            waiting.clear();
        }
    }

    @Override
    public void preloadEffect(String path) {
        synchronized (lock) {
            sample(path);
        }
    }

    @Override
    public void unloadEffect(String path) {
        synchronized (lock) {
            final Integer sample = sampleByPath.remove(path);
            if (sample == null) return;
            waiting.remove(sample);
            loadedSamples.remove(sample);
            pool.unload(sample);
        }
    }

    @Override
    public void setEffectsVolume(float volume) {
        synchronized (lock) {
            effectsVolume = volume;
            for (int stream : streams.values()) {
                if (stream != 0) pool.setVolume(stream, volume, volume);
            }
        }
    }

    @Override
    public void end() {
        releaseMusic();
        synchronized (lock) {
            stopAllEffects();
            for (int sample : sampleByPath.values()) pool.unload(sample);
            sampleByPath.clear();
            loadedSamples.clear();
            effectsVolume = 1f;
        }
        musicVolume = 1f;
    }

    // The pool's sample for path, loading it the first time; 0 when it cannot be read.
    private int sample(String path) {
        final Integer known = sampleByPath.get(path);
        if (known != null) return known;
        try (AssetFileDescriptor fd = assets.openFd(path)) {
            final int sample = pool.load(fd, 1);
            if (sample == 0) return 0;
            sampleByPath.put(path, sample);
            return sample;
        } catch (IOException e) {
            Log.w(TAG, "cannot load " + path + ": " + e);
            return 0;
        }
    }

    private int start(int sample, boolean loop) {
        return pool.play(sample, effectsVolume, effectsVolume, 1, loop ? -1 : 0, 1f);
    }

    // The pool's load listener (its own thread).
    private void loaded(SoundPool unused, int sample, int status) {
        synchronized (lock) {
            if (status != 0) {
                waiting.remove(sample);
                return;
            }
            loadedSamples.add(sample);
            final Map<Integer, Boolean> ids = waiting.remove(sample);
            if (ids == null) return;
            for (Map.Entry<Integer, Boolean> e : ids.entrySet()) {
                if (!streams.containsKey(e.getKey())) continue;  // stopped meanwhile
                streams.put(e.getKey(), start(sample, e.getValue()));
            }
        }
    }
}
