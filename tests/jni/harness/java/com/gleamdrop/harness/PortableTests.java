package com.gleamdrop.harness;

import com.gleamdrop.app.GameRenderer;
import com.gleamdrop.app.MotionSplitter;
import com.gleamdrop.app.Natives;
import com.gleamdrop.app.PlatformBridge;
import com.gleamdrop.app.SoundBridge;
import com.gleamdrop.app.SoundPlayer;
import com.gleamdrop.app.StandInSdkServices;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;

/**
 * The app's Java host without the native library: the renderer's threading and timing, the
 * splitting of motion events, the stand-in services' dialogs and answers, and the sound and link
 * bridges, each against recording stand-ins. Prints each failure; exits 1 if there was one.
 */
public final class PortableTests {
    private static int failures = 0;

    public static void main(String[] args) throws Exception {
        rendererStepsWithTheTimeBetweenFramesAndNotTheTimeAway();
        rendererQueuesTheActivitysCallsToTheGlThreadInOrder();
        rendererWaitsForThePausesSaveButNotForever();
        rendererTellsTheActivityOnceWhenTheGameEnds();
        rendererAsksForTheFramesTheLibraryWants();
        whatMayChangeTheGameIsFollowedByAFrame();
        motionEventsBecomeOneCallPerPointer();
        standInsAskThePlayerAndAnswerOnTheGlThread();
        soundAndLinksWithoutAnInstalledCarrierDoNothing();
        onlyWebLinksReachTheOpener();
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("PortableTests passed");
    }

    // ---- stand-ins ------------------------------------------------------------

    /** Records the natives called, one line each, with the thread they ran on. */
    static final class RecordingNatives implements Natives {
        final List<String> calls = new ArrayList<>();
        final ArrayDeque<Integer> frameResults = new ArrayDeque<>();
        final ArrayDeque<Double> frameDelays = new ArrayDeque<>();
        volatile CountDownLatch pauseGate;

        private synchronized void note(String line) {
            calls.add(line + " @" + Thread.currentThread().getName());
        }

        synchronized List<String> take() {
            final List<String> out = new ArrayList<>(calls);
            calls.clear();
            return out;
        }

        @Override
        public void surfaceCreated() {
            note("surfaceCreated");
        }

        @Override
        public void surfaceChanged(int width, int height) {
            note("surfaceChanged " + width + "x" + height);
        }

        @Override
        public int drawFrame(double dt) {
            note(String.format("drawFrame %.3f", dt));
            final Integer r = frameResults.poll();
            return r == null ? DRAWN : r;
        }

        @Override
        public double nextFrameDelay() {
            final Double d = frameDelays.poll();
            return d == null ? Double.POSITIVE_INFINITY : d;
        }

        @Override
        public void touch(int action, int pointerId, float x, float y) {
            note("touch " + action + " " + pointerId + " " + (int) x + "," + (int) y);
        }

        @Override
        public void backKey() {
            note("backKey");
        }

        @Override
        public void pause() {
            final CountDownLatch gate = pauseGate;
            if (gate != null) {
                try {
                    gate.await();
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
            }
            note("pause");
        }

        @Override
        public void resume() {
            note("resume");
        }

        @Override
        public void lowMemory() {
            note("lowMemory");
        }

        @Override
        public void destroy() {
            note("destroy");
        }
    }

    static ExecutorService thread(String name) {
        return Executors.newSingleThreadExecutor(r -> new Thread(r, name));
    }

    static void drain(ExecutorService e) throws Exception {
        e.submit(() -> {}).get(10, TimeUnit.SECONDS);
    }

    // ---- the renderer -----------------------------------------------------------

    static void rendererStepsWithTheTimeBetweenFramesAndNotTheTimeAway() throws Exception {
        final RecordingNatives natives = new RecordingNatives();
        final ExecutorService gl = thread("GL");
        final AtomicLong now = new AtomicLong(5_000_000_000L);
        final GameRenderer r =
                new GameRenderer(natives, gl::execute, Runnable::run, now::get, () -> {}, d -> {});
        r.onSurfaceCreated();
        r.onDrawFrame(); // the first frame has no time before it
        now.addAndGet(16_000_000L);
        r.onDrawFrame();
        now.addAndGet(40_000_000L);
        r.onDrawFrame();
        r.resume();
        drain(gl);
        now.addAndGet(90_000_000_000L); // a long time away
        r.onDrawFrame();
        now.addAndGet(20_000_000L);
        r.onDrawFrame();
        expect(
                "frame steps",
                natives.take(),
                Arrays.asList(
                        "surfaceCreated @main",
                        "drawFrame 0.000 @main",
                        "drawFrame 0.016 @main",
                        "drawFrame 0.040 @main",
                        "resume @GL",
                        "drawFrame 0.000 @main",
                        "drawFrame 0.020 @main"));
        gl.shutdown();
    }

    static void rendererQueuesTheActivitysCallsToTheGlThreadInOrder() throws Exception {
        final RecordingNatives natives = new RecordingNatives();
        final ExecutorService gl = thread("GL");
        final GameRenderer r =
                new GameRenderer(
                        natives, gl::execute, Runnable::run, () -> 0L, () -> {}, d -> {});
        r.touch(Natives.TOUCH_DOWN, 3, 10.5f, 20f);
        r.touch(Natives.TOUCH_UP, 3, 11f, 21f);
        r.backKey();
        r.lowMemory();
        check(r.destroy(10_000), "destroy did not finish");
        expect(
                "queued calls",
                natives.take(),
                Arrays.asList(
                        "touch 0 3 10,20 @GL",
                        "touch 2 3 11,21 @GL",
                        "backKey @GL",
                        "lowMemory @GL",
                        "destroy @GL"));
        gl.shutdown();
    }

    static void rendererWaitsForThePausesSaveButNotForever() throws Exception {
        final RecordingNatives natives = new RecordingNatives();
        final ExecutorService gl = thread("GL");
        final GameRenderer r =
                new GameRenderer(
                        natives, gl::execute, Runnable::run, () -> 0L, () -> {}, d -> {});
        check(r.pause(10_000), "a pause that completes is waited for");
        expect("pause", natives.take(), Arrays.asList("pause @GL"));

        // A stuck GL thread: the activity is let go after the time-out.
        natives.pauseGate = new CountDownLatch(1);
        final long start = System.nanoTime();
        check(!r.pause(100), "a stuck pause reports that it did not finish");
        check(System.nanoTime() - start < 5_000_000_000L, "the time-out was not kept");
        natives.pauseGate.countDown();
        drain(gl);
        expect("late pause", natives.take(), Arrays.asList("pause @GL"));
        gl.shutdown();
    }

    static void rendererTellsTheActivityOnceWhenTheGameEnds() throws Exception {
        final RecordingNatives natives = new RecordingNatives();
        final ExecutorService main = thread("UI");
        final List<String> told = new ArrayList<>();
        final GameRenderer r =
                new GameRenderer(
                        natives,
                        Runnable::run,
                        main,
                        () -> 0L,
                        () -> told.add("finish @" + Thread.currentThread().getName()),
                        d -> {});
        natives.frameResults.addAll(Arrays.asList(Natives.IDLE, Natives.ENDED, Natives.ENDED));
        check(r.onDrawFrame() == Natives.IDLE, "the frame's result is passed on");
        check(r.onDrawFrame() == Natives.ENDED, "the frame's result is passed on");
        r.onDrawFrame();
        drain(main);
        expect("finish", told, Arrays.asList("finish @UI"));
        main.shutdown();
    }

    static void rendererAsksForTheFramesTheLibraryWants() throws Exception {
        // What the library wants after a frame (seconds), and what the view is asked for
        // (milliseconds; 0 at the next refresh, -1 none until something asks).
        final Object[][] cases = {
            {0.0, 0L},
            {1.0 / 60, 0L}, // the display's own rate
            {0.02, 0L}, // less than a refresh more: the next refresh is as near
            {0.05, 50L}, // a decoration's slower rate
            {5.0001, 5001L}, // the idle hint's timer, rounded up, never early
            {Double.POSITIVE_INFINITY, GameRenderer.NO_FRAME}, // only input changes anything
            {Double.NaN, 0L}, // nonsense: keep drawing rather than stall
            {1e12, 86_400_000L}, // far away, but still a frame
        };
        final RecordingNatives natives = new RecordingNatives();
        final List<Long> asked = new ArrayList<>();
        final GameRenderer r =
                new GameRenderer(natives, Runnable::run, Runnable::run, () -> 0L, () -> {},
                        asked::add);
        for (Object[] c : cases) {
            natives.frameDelays.add((Double) c[0]);
            asked.clear();
            r.onDrawFrame();
            expect("after a frame that wants the next in " + c[0] + " s", asked,
                    Arrays.asList(c[1]));
        }
        // An ended game wants no frame, whatever the library would say.
        natives.frameResults.add(Natives.ENDED);
        natives.frameDelays.add(0.0);
        asked.clear();
        r.onDrawFrame();
        expect("after the last frame", asked, Arrays.asList(GameRenderer.NO_FRAME));
        // A new size is drawn at once.
        asked.clear();
        r.onSurfaceChanged(100, 200);
        expect("after a new size", asked, Arrays.asList(0L));
    }

    static void whatMayChangeTheGameIsFollowedByAFrame() throws Exception {
        // One log of what reaches the GL queue and what the view is asked for, in order.
        final List<String> log = new ArrayList<>();
        final RecordingNatives natives = new RecordingNatives();
        final GameRenderer r =
                new GameRenderer(
                        natives,
                        work -> {
                            log.add("queued");
                            work.run();
                        },
                        Runnable::run,
                        () -> 0L,
                        () -> {},
                        d -> log.add("frame " + d));
        r.touch(Natives.TOUCH_DOWN, 1, 5, 5);
        r.backKey();
        r.resume();
        r.queueEvent(() -> log.add("an answer"));
        expect("touch, back, resume, an answer", log,
                Arrays.asList("queued", "frame 0", "queued", "frame 0", "queued", "frame 0",
                        "queued", "an answer", "frame 0"));
        // Going away, the memory warning and the end ask for no frame.
        log.clear();
        check(r.pause(10_000), "pause did not finish");
        r.lowMemory();
        check(r.destroy(10_000), "destroy did not finish");
        expect("pause, low memory, destroy", log, Arrays.asList("queued", "queued", "queued"));
    }

    // ---- motion events ------------------------------------------------------------

    static void motionEventsBecomeOneCallPerPointer() {
        final int[] ids = {4, 9};
        final float[] xs = {10, 30};
        final float[] ys = {20, 40};
        final Object[][] cases = {
            {MotionSplitter.ACTION_DOWN, 0, "0 4 10,20"},
            {MotionSplitter.ACTION_POINTER_DOWN, 1, "0 9 30,40"},
            {MotionSplitter.ACTION_MOVE, 0, "1 4 10,20|1 9 30,40"},
            {MotionSplitter.ACTION_POINTER_UP, 1, "2 9 30,40"},
            {MotionSplitter.ACTION_UP, 0, "2 4 10,20"},
            {MotionSplitter.ACTION_CANCEL, 0, "3 4 10,20|3 9 30,40"},
            {7 /* hover move */, 0, ""},
            {MotionSplitter.ACTION_POINTER_UP, 5 /* no such pointer */, ""},
            {MotionSplitter.ACTION_DOWN, -1, ""},
        };
        for (Object[] c : cases) {
            final List<String> got = new ArrayList<>();
            final boolean sent =
                    MotionSplitter.split(
                            (Integer) c[0],
                            (Integer) c[1],
                            ids,
                            xs,
                            ys,
                            (a, id, x, y) -> got.add(a + " " + id + " " + (int) x + "," + (int) y));
            expect("action " + c[0] + " index " + c[1], String.join("|", got), c[2]);
            check(sent == !got.isEmpty(), "action " + c[0] + ": wrong sent flag");
        }
    }

    // ---- the stand-in services ------------------------------------------------------

    static void standInsAskThePlayerAndAnswerOnTheGlThread() throws Exception {
        final ExecutorService ui = thread("UI");
        final ExecutorService gl = thread("GL");
        final List<String> asked = new ArrayList<>();
        final List<String> answers = new ArrayList<>();
        final boolean[] reply = {true};
        final StandInSdkServices s =
                new StandInSdkServices(
                        (title, message, yes, no, answer) -> {
                            asked.add(
                                    title + " | " + yes + "/" + no + " @"
                                            + Thread.currentThread().getName());
                            answer.accept(reply[0]);
                        },
                        ui,
                        gl::execute,
                        new StandInSdkServices.Answers() {
                            @Override
                            public void pay(int result, int code) {
                                answers.add("pay " + result + " " + code + " @"
                                        + Thread.currentThread().getName());
                            }

                            @Override
                            public void exit(int answer) {
                                answers.add("exit " + answer + " @"
                                        + Thread.currentThread().getName());
                            }
                        });
        s.pay(1200, StandInSdkServices.SCORE_REPORT_CODE); // a score report: nobody is asked
        s.ad(1001);
        s.pay(399, 1999);
        drain(ui);
        reply[0] = false;
        s.exit("Gleamdrop", "Are you sure quit?");
        drain(ui);
        drain(gl);
        expect(
                "asked",
                asked,
                Arrays.asList(
                        "Purchase (no real payment in this build) | Confirm/Cancel @UI",
                        "Gleamdrop | Yes/No @UI"));
        expect("answers", answers, Arrays.asList("pay 1 1999 @GL", "exit 0 @GL"));
        ui.shutdown();
        gl.shutdown();
    }

    // ---- sound and links ------------------------------------------------------------

    static void soundAndLinksWithoutAnInstalledCarrierDoNothing() {
        SoundBridge.install(null);
        check(!SoundBridge.playMusic("music/music.mp3", true), "music played without a player");
        check(SoundBridge.playEffect("music/pop.ogg", false) == 0, "an effect id without a player");
        check(!SoundBridge.isMusicPlaying(), "music reported playing without a player");
        // A player that gives a negative id has not played anything.
        SoundBridge.install(
                (SoundPlayer)
                        java.lang.reflect.Proxy.newProxyInstance(
                                SoundPlayer.class.getClassLoader(),
                                new Class<?>[] {SoundPlayer.class},
                                (proxy, method, a) -> {
                                    if (method.getReturnType() == int.class) return -5;
                                    if (method.getReturnType() == boolean.class) return true;
                                    return null;
                                }));
        check(SoundBridge.playEffect("music/pop.ogg", false) == 0, "a negative effect id passed on");
        check(SoundBridge.playMusic("music/music.mp3", true), "the player's answer passed on");
        SoundBridge.install(null);
        PlatformBridge.install(null);
        check(!PlatformBridge.openURL("https://example.org/"), "a link opened without an opener");
        PlatformBridge.installNotices(null);
        PlatformBridge.showFatalMessage("nobody to show it to"); // must not throw
        final List<String> shown = new ArrayList<>();
        PlatformBridge.installNotices(shown::add);
        PlatformBridge.showFatalMessage("The game's files are damaged.");
        PlatformBridge.showFatalMessage(null);
        expect("shown", shown, Arrays.asList("The game's files are damaged."));
        PlatformBridge.installNotices(null);
    }

    static void onlyWebLinksReachTheOpener() {
        final List<String> opened = new ArrayList<>();
        PlatformBridge.install(
                url -> {
                    opened.add(url);
                    return true;
                });
        final Object[][] cases = {
            {"https://example.org/gleamdrop", true},
            {"http://example.org/a?b=c", true},
            {"intent://scan/#Intent;scheme=zxing;end", false},
            {"file:///data/data/com.gleamdrop.app/files/settings", false},
            {"javascript:alert(1)", false},
            {"https://example.org/ x", false},
            {"https://example.org/\u0000", false},
            {"HTTPS://example.org", false},
            {"", false},
            {null, false},
        };
        for (Object[] c : cases) {
            final boolean ok = PlatformBridge.openURL((String) c[0]);
            check(ok == (Boolean) c[1], "openURL(" + c[0] + ") gave " + ok);
        }
        expect(
                "opened",
                opened,
                Arrays.asList("https://example.org/gleamdrop", "http://example.org/a?b=c"));
        PlatformBridge.install(null);
    }

    // ---- checks --------------------------------------------------------------------------

    static void check(boolean ok, String what) {
        if (ok) return;
        ++failures;
        System.err.println("FAILED: " + what);
    }

    static void expect(String what, Object got, Object want) {
        check(want.equals(got), what + ":\n  got:  " + got + "\n  want: " + want);
    }
}
