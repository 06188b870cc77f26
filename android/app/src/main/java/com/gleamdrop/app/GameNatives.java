package com.gleamdrop.app;

/** The native library (libgleamdrop.so): its lifecycle natives, called on the GL thread. */
public final class GameNatives implements Natives {
    /** Loads the library from the app's own libraries, with the app's class loader. */
    public static void load() {
        System.loadLibrary("gleamdrop");
    }

    /**
     * Tells the library where its assets are and where it may keep files, before the first
     * surface. Give either the app's AssetManager, or (a build for a desktop JVM) an asset folder.
     * False when neither gives an asset tree.
     */
    public static boolean configure(Object assetManager, String assetFolder, String filesDir) {
        return nativeConfigure(assetManager, assetFolder, filesDir);
    }

    @Override
    public void surfaceCreated() {
        nativeSurfaceCreated();
    }

    @Override
    public void surfaceChanged(int width, int height) {
        nativeSurfaceChanged(width, height);
    }

    @Override
    public int drawFrame(double dt) {
        return nativeDrawFrame(dt);
    }

    @Override
    public double nextFrameDelay() {
        return nativeNextFrameDelay();
    }

    @Override
    public void touch(int action, int pointerId, float x, float y) {
        nativeTouch(action, pointerId, x, y);
    }

    @Override
    public void backKey() {
        nativeBackKey();
    }

    @Override
    public void pause() {
        nativePause();
    }

    @Override
    public void resume() {
        nativeResume();
    }

    @Override
    public void lowMemory() {
        nativeLowMemory();
    }

    @Override
    public void destroy() {
        nativeDestroy();
    }

    private static native boolean nativeConfigure(
            Object assetManager, String assetFolder, String filesDir);

    private static native void nativeSurfaceCreated();

    private static native void nativeSurfaceChanged(int width, int height);

    private static native int nativeDrawFrame(double dt);

    private static native double nativeNextFrameDelay();

    private static native void nativeTouch(int action, int pointerId, float x, float y);

    private static native void nativeBackKey();

    private static native void nativePause();

    private static native void nativeResume();

    private static native void nativeLowMemory();

    private static native void nativeDestroy();
}
