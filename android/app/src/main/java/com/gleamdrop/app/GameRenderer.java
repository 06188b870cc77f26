package com.gleamdrop.app;

import java.util.concurrent.CountDownLatch;
import java.util.concurrent.Executor;
import java.util.concurrent.TimeUnit;
import java.util.function.LongSupplier;

/**
 * The renderer's logic, apart from the GL surface view that drives it: the surface calls on the
 * GL thread go to the library, and the activity's calls (touches, the back key, the lifecycle),
 * which come on the main thread, are queued to the GL thread, where the library runs. When the
 * game ends, the activity is told on the main thread.
 */
public final class GameRenderer {
    /** What the renderer asks of the activity, on the main thread. */
    public interface Host {
        /** The game has ended (the player chose to quit): close the activity. */
        void finishGame();
    }

    private final Natives natives;
    private final GlQueue gl;
    private final Executor mainThread;
    private final LongSupplier nanoClock;
    private final Host host;

    // GL thread only.
    private long lastFrameNanos = -1;
    private boolean endReported = false;

    public GameRenderer(
            Natives natives, GlQueue gl, Executor mainThread, LongSupplier nanoClock, Host host) {
        this.natives = natives;
        this.gl = gl;
        this.mainThread = mainThread;
        this.nanoClock = nanoClock;
        this.host = host;
    }

    // ---- GL thread ----------------------------------------------------------

    public void onSurfaceCreated() {
        lastFrameNanos = -1;
        natives.surfaceCreated();
    }

    public void onSurfaceChanged(int width, int height) {
        natives.surfaceChanged(width, height);
    }

    /** One frame; what the library did (Natives.DRAWN, IDLE or ENDED). */
    public int onDrawFrame() {
        final long now = nanoClock.getAsLong();
        final double dt = lastFrameNanos < 0 ? 0 : (now - lastFrameNanos) / 1e9;
        lastFrameNanos = now;
        final int result = natives.drawFrame(dt);
        if (result == Natives.ENDED && !endReported) {
            endReported = true;
            mainThread.execute(host::finishGame);
        }
        return result;
    }

    // ---- any thread (the activity's main thread) ---------------------------

    public void touch(int action, int pointerId, float x, float y) {
        gl.queueEvent(() -> natives.touch(action, pointerId, x, y));
    }

    public void backKey() {
        gl.queueEvent(natives::backKey);
    }

    /**
     * The activity is pausing. Waits up to timeoutMillis for the game to save, since the process
     * may be killed at any moment once the activity is paused; false when it did not finish in
     * time (the GL thread is stuck) or the wait was interrupted.
     */
    public boolean pause(long timeoutMillis) {
        return runAndWait(natives::pause, timeoutMillis);
    }

    public void resume() {
        gl.queueEvent(
                () -> {
                    // The time away is not game time.
                    lastFrameNanos = -1;
                    natives.resume();
                });
    }

    public void lowMemory() {
        gl.queueEvent(natives::lowMemory);
    }

    /** The activity is destroyed: waits up to timeoutMillis for the game's last save. */
    public boolean destroy(long timeoutMillis) {
        return runAndWait(natives::destroy, timeoutMillis);
    }

    private boolean runAndWait(Runnable work, long timeoutMillis) {
        final CountDownLatch done = new CountDownLatch(1);
        gl.queueEvent(
                () -> {
                    try {
                        work.run();
                    } finally {
                        done.countDown();
                    }
                });
        try {
            return done.await(timeoutMillis, TimeUnit.MILLISECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }
}
