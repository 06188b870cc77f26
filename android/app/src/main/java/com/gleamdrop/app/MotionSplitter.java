package com.gleamdrop.app;

/**
 * Splits one touch-screen motion event (several pointers, one action) into the library's
 * per-pointer touch calls. The action codes are those of android.view.MotionEvent's masked
 * actions, so the surface view passes them on as they are.
 */
public final class MotionSplitter {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    /** Where the per-pointer calls go (the renderer's touch). */
    public interface Sink {
        void touch(int action, int pointerId, float x, float y);
    }

    private MotionSplitter() {}

    /**
     * actionIndex names the pointer a down or up is about; ids, xs and ys hold every pointer of
     * the event. A move or a cancel concerns every pointer. Other actions (hover, scroll) and an
     * action index outside the pointers are ignored. False when nothing was sent.
     */
    public static boolean split(
            int actionMasked, int actionIndex, int[] ids, float[] xs, float[] ys, Sink sink) {
        final int count = Math.min(ids.length, Math.min(xs.length, ys.length));
        switch (actionMasked) {
            case ACTION_DOWN:
            case ACTION_POINTER_DOWN:
                return one(Natives.TOUCH_DOWN, actionIndex, count, ids, xs, ys, sink);
            case ACTION_UP:
            case ACTION_POINTER_UP:
                return one(Natives.TOUCH_UP, actionIndex, count, ids, xs, ys, sink);
            case ACTION_MOVE:
                return all(Natives.TOUCH_MOVE, count, ids, xs, ys, sink);
            case ACTION_CANCEL:
                return all(Natives.TOUCH_CANCEL, count, ids, xs, ys, sink);
            default:
                return false;
        }
    }

    private static boolean one(
            int action, int index, int count, int[] ids, float[] xs, float[] ys, Sink sink) {
        if (index < 0 || index >= count) return false;
        sink.touch(action, ids[index], xs[index], ys[index]);
        return true;
    }

    private static boolean all(int action, int count, int[] ids, float[] xs, float[] ys, Sink sink) {
        for (int i = 0; i < count; ++i) sink.touch(action, ids[i], xs[i], ys[i]);
        return count > 0;
    }
}
