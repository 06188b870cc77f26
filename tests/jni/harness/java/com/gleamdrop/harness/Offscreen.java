package com.gleamdrop.harness;

/** The test's stand-in for the surface view's GL context (natives of the test's library). */
final class Offscreen {
    private Offscreen() {}

    /** A width x height context, current on the calling thread; false without EGL here. */
    static native boolean create(int width, int height);

    /** The pixel at (x, y) from the top left of what the game drew, as 0xRRGGBBAA. */
    static native int pixel(int x, int y);

    static native void destroy();
}
