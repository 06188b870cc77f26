package com.gleamdrop.app.device;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.os.Handler;
import android.os.Looper;
import android.view.MotionEvent;

import com.gleamdrop.app.GameRenderer;
import com.gleamdrop.app.MotionSplitter;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The GL surface the game draws on: an OpenGL ES 2 context kept over pauses where the device
 * allows (else the library makes its renderer again on the new surface), frames drawn when the
 * game asks for them, and touches handed to the renderer pointer by pointer.
 */
final class GameSurfaceView extends GLSurfaceView implements GameRenderer.FrameRequests {
    private final Handler mainThread = new Handler(Looper.getMainLooper());
    private final Runnable drawDelayedFrame = this::requestRender;
    private GameRenderer game;

    GameSurfaceView(Context context) {
        super(context);
        setEGLContextClientVersion(2);
        setPreserveEGLContextOnPause(true);
        setFocusableInTouchMode(true);
    }

    void start(GameRenderer renderer) {
        game = renderer;
        setRenderer(
                new Renderer() {
                    @Override
                    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
                        game.onSurfaceCreated();
                    }

                    @Override
                    public void onSurfaceChanged(GL10 unused, int width, int height) {
                        game.onSurfaceChanged(width, height);
                    }

                    @Override
                    public void onDrawFrame(GL10 unused) {
                        game.onDrawFrame();
                    }
                });
        // Only the frames the game asks for: between them the GL thread sleeps.
        setRenderMode(RENDERMODE_WHEN_DIRTY);
    }

    @Override
    public void requestFrame(long delayMillis) {
        mainThread.removeCallbacks(drawDelayedFrame);
        if (delayMillis == 0) {
            requestRender();
        } else if (delayMillis > 0) {
            mainThread.postDelayed(drawDelayedFrame, delayMillis);
        }
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        if (game == null) return false;
        final int count = event.getPointerCount();
        final int[] ids = new int[count];
        final float[] xs = new float[count];
        final float[] ys = new float[count];
        for (int i = 0; i < count; ++i) {
            ids[i] = event.getPointerId(i);
            xs[i] = event.getX(i);
            ys[i] = event.getY(i);
        }
        MotionSplitter.split(
                event.getActionMasked(), event.getActionIndex(), ids, xs, ys, game::touch);
        return true;
    }
}
