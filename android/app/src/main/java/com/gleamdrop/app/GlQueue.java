package com.gleamdrop.app;

/** Runs work on the GL thread, in the order it was queued (GLSurfaceView.queueEvent in the app). */
public interface GlQueue {
    void queueEvent(Runnable work);
}
