package com.gleamdrop.app.device;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import android.util.Log;

import com.gleamdrop.app.GameNatives;
import com.gleamdrop.app.GameRenderer;
import com.gleamdrop.app.PlatformBridge;
import com.gleamdrop.app.SdkBridge;
import com.gleamdrop.app.SoundBridge;
import com.gleamdrop.app.StandInSdkServices;

import java.util.concurrent.Executor;

/**
 * The app's one activity: a full-screen GL surface in portrait that runs the game. The activity's
 * lifecycle goes to the library through the renderer, on the GL thread; the game's requests come
 * back through SdkBridge, SoundBridge and PlatformBridge.
 */
public final class GameActivity extends Activity implements GameRenderer.Host {
    private static final String TAG = "Gleamdrop";
    // How long pausing waits for the game's save before letting the system go on.
    private static final long SAVE_WAIT_MILLIS = 2000;

    private GameSurfaceView view;
    private GameRenderer renderer;
    private AndroidSoundPlayer sound;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        GameNatives.load();
        if (!GameNatives.configure(getAssets(), null, getFilesDir().getAbsolutePath())) {
            Log.e(TAG, "the game's assets cannot be read");
            finish();
            return;
        }
        final Handler main = new Handler(Looper.getMainLooper());
        final Executor mainThread = main::post;
        view = new GameSurfaceView(this);
        renderer =
                new GameRenderer(
                        new GameNatives(),
                        view::queueEvent,
                        mainThread,
                        System::nanoTime,
                        this,
                        view);
        view.start(renderer);
        sound = new AndroidSoundPlayer(getAssets());
        SoundBridge.install(sound);
        SdkBridge.install(
                new StandInSdkServices(
                        new AndroidDialogs(this),
                        mainThread,
                        // An answer changes the game: a frame follows it.
                        renderer,
                        StandInSdkServices.NATIVE_ANSWERS));
        PlatformBridge.install(this::openLink);
        PlatformBridge.installNotices(this::showFatal);
        setContentView(view);
    }

    @Override
    protected void onPause() {
        super.onPause();
        if (renderer == null) return;
        if (!renderer.pause(SAVE_WAIT_MILLIS)) Log.w(TAG, "the game did not finish saving in time");
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        if (renderer == null) return;
        view.onResume();
        renderer.resume();
    }

    @Override
    public void onTrimMemory(int level) {
        super.onTrimMemory(level);
        if (renderer != null && level >= TRIM_MEMORY_RUNNING_LOW) renderer.lowMemory();
    }

    @Override
    public void onLowMemory() {
        super.onLowMemory();
        if (renderer != null) renderer.lowMemory();
    }

    @Override
    public void onBackPressed() {
        // The game answers the back key itself (the menu asks whether to quit).
        if (renderer != null) renderer.backKey();
    }

    @Override
    protected void onDestroy() {
        if (renderer != null) {
            if (!renderer.destroy(SAVE_WAIT_MILLIS)) Log.w(TAG, "the game did not stop in time");
            SdkBridge.install(null);
            SoundBridge.install(null);
            PlatformBridge.install(null);
            PlatformBridge.installNotices(null);
            sound.end();
        }
        super.onDestroy();
    }

    @Override
    public void finishGame() {
        finish();
    }

    // The game cannot run: say why, and close when the player has read it.
    private void showFatal(String message) {
        runOnUiThread(
                () -> {
                    if (isFinishing()) return;
                    new AlertDialog.Builder(this)
                            .setTitle("Gleamdrop")
                            .setMessage(message)
                            .setCancelable(false)
                            .setPositiveButton("Close", (dialog, which) -> finish())
                            .show();
                });
    }

    private boolean openLink(String url) {
        runOnUiThread(
                () -> {
                    try {
                        startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
                    } catch (ActivityNotFoundException e) {
                        Log.w(TAG, "no browser to open " + url);
                    }
                });
        return true;
    }
}
