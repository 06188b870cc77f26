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
 *
 * <p>Frames come on demand: after each one the library says when the next is wanted, and the
 * renderer asks the view for it then (or not at all while only input can change the picture).
 * Whatever is queued to the GL thread from outside (a touch, the back key, coming back, an
 * answer to a question) asks for a frame after it. Between frames the view neither draws nor
 * swaps, and the GL thread sleeps.
 */
public final class GameRenderer implements GlQueue {
    /** What the renderer asks of the activity, on the main thread. */
    public interface Host {
        /** The game has ended (the player chose to quit): close the activity. */
        void finishGame();
    }

    /** How the renderer asks its view for frames (GLSurfaceView.requestRender in the app). */
    public interface FrameRequests {
        /**
         * Draw a frame at the display's next refresh, delayMillis from now (0: the next one), or
         * not until asked again ({@link #NO_FRAME}). Each request replaces a delayed one still
         * waiting; a frame already asked for at once stays asked for. Called from any thread.
         */
        void requestFrame(long delayMillis);
    }

    /** {@link FrameRequests#requestFrame}: no frame is wanted until something asks for one. */
    public static final long NO_FRAME = -1;

    // A wait shorter than this is left to the display's refresh: the frame after next would
    // come no sooner than asking for the next one at once.
    static final double DISPLAY_FRAME_SECONDS = 1.0 / 60;

    private final Natives natives;
    private final GlQueue gl;
    private final Executor mainThread;
    private final LongSupplier nanoClock;
    private final Host host;
    private final FrameRequests frames;

    // GL thread only.
    private long lastFrameNanos = -1;
    private boolean endReported = false;

    public GameRenderer(
            Natives natives,
            GlQueue gl,
            Executor mainThread,
            LongSupplier nanoClock,
            Host host,
            FrameRequests frames) {
        this.natives = natives;
        this.gl = gl;
        this.mainThread = mainThread;
        this.nanoClock = nanoClock;
        this.host = host;
        this.frames = frames;
    }

    /**
     * How long to wait for the frame after one the library says it wants delaySeconds from now:
     * 0 for at once, {@link #NO_FRAME} for none, else milliseconds, rounded up (waking early
     * would only mean waking twice).
     */
    static long waitMillis(double delaySeconds) {
        if (Double.isNaN(delaySeconds) || delaySeconds <= DISPLAY_FRAME_SECONDS * 1.5) return 0;
        if (Double.isInfinite(delaySeconds)) return NO_FRAME;
        return (long) Math.ceil(Math.min(delaySeconds, 86_400.0) * 1000.0);
    }

    // ---- GL thread ----------------------------------------------------------

    public void onSurfaceCreated() {
        lastFrameNanos = -1;
        natives.surfaceCreated();
    }

    public void onSurfaceChanged(int width, int height) {
        natives.surfaceChanged(width, height);
        // A new size (the first one starts the game) is drawn at once.
        frames.requestFrame(0);
    }

    /** One frame; what the library did (Natives.DRAWN, IDLE or ENDED). */
    public int onDrawFrame() {
        final long now = nanoClock.getAsLong();
        final double dt = lastFrameNanos < 0 ? 0 : (now - lastFrameNanos) / 1e9;
        lastFrameNanos = now;
        final int result = natives.drawFrame(dt);
        if (result == Natives.ENDED) {
            if (!endReported) {
                endReported = true;
                mainThread.execute(host::finishGame);
            }
            frames.requestFrame(NO_FRAME);
            return result;
        }
        frames.requestFrame(waitMillis(natives.nextFrameDelay()));
        return result;
    }

    // ---- any thread (the activity's main thread) ---------------------------

    /** Runs work on the GL thread, then draws a frame: for whatever may change the game. */
    @Override
    public void queueEvent(Runnable work) {
        gl.queueEvent(work);
        frames.requestFrame(0);
    }

    public void touch(int action, int pointerId, float x, float y) {
        queueEvent(() -> natives.touch(action, pointerId, x, y));
    }

    public void backKey() {
        queueEvent(natives::backKey);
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
        queueEvent(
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
