package com.gleamdrop.app;

/**
 * The native library's entry points as the renderer calls them: {@link GameNatives} in the app,
 * a recording stand-in in tests. Every method is called on the GL thread.
 */
public interface Natives {
    /** {@link #drawFrame} drew a frame. */
    int DRAWN = 0;
    /** {@link #drawFrame} had nothing to draw (paused, not started yet). */
    int IDLE = 1;
    /** {@link #drawFrame}: the game has ended; the activity should finish. */
    int ENDED = 2;

    int TOUCH_DOWN = 0;
    int TOUCH_MOVE = 1;
    int TOUCH_UP = 2;
    int TOUCH_CANCEL = 3;

    /** A GL context is current on a new surface. */
    void surfaceCreated();

    /** The surface has this size in pixels; the first size starts the game. */
    void surfaceChanged(int width, int height);

    /** Steps and draws one frame, dt seconds after the last; DRAWN, IDLE or ENDED. */
    int drawFrame(double dt);

    /**
     * After a frame: seconds until the next one is wanted. 0 (or less than a display frame): at
     * the display's next refresh; positive: the time to the next timer or animation step, when
     * nothing can change before it; infinite: only input, a new surface or coming back can change
     * the picture.
     */
    double nextFrameDelay();

    /** One pointer event in surface pixels (origin top left). */
    void touch(int action, int pointerId, float x, float y);

    void backKey();

    /** The activity leaves the screen: the game stops its frames and saves. */
    void pause();

    void resume();

    void lowMemory();

    /** The activity is destroyed: the game saves and stops. */
    void destroy();
}
