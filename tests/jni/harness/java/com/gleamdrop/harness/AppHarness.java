package com.gleamdrop.harness;

import com.gleamdrop.app.GameNatives;
import com.gleamdrop.app.GameRenderer;
import com.gleamdrop.app.Natives;
import com.gleamdrop.app.PlatformBridge;
import com.gleamdrop.app.SdkBridge;
import com.gleamdrop.app.SoundBridge;
import com.gleamdrop.app.StandInSdkServices;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;
import java.util.function.Predicate;

/**
 * Plays the activity and its GL surface view around the real native library, the real game and
 * the real assets, on a desktop JVM: a main thread (this one), a GL thread with an offscreen GL
 * context, surface created and changed, frames, taps in surface pixels, pause, resume, destroy.
 *
 * <p>Modes: "play" starts a game from the menu, pops a group, pauses and destroys, and writes
 * the board, score and level it left to the state file; "continue" is a new process on the same
 * files folder: it continues from the menu and checks it finds that board, score and level;
 * "all" runs both as child JVMs, one after the other, and fails on any JNI warning they print.
 *
 * <p>Arguments: --library=PATH --assets=DIR --work=DIR [mode].
 */
public final class AppHarness {
    // A 3 : 5 surface, as the design area, small enough for software GL.
    static final int WIDTH = 360;
    static final int HEIGHT = 600;
    static final double DESIGN_W = 480;
    static final double DESIGN_H = 800;
    static final long FRAME_NANOS = 16_666_667L;
    // Frames (of 1/60 s game time) a step may take before the test gives up.
    static final int PATIENCE = 60 * 30;
    static final long WAIT_MILLIS = 60_000;
    // The night sky behind the board stays below this in every channel (at most 0x44 measured);
    // tile centres reach far above (0xa5 and up), black is 0.
    static final int TILE_BRIGHTNESS = 120;

    private static String library;
    private static String assets;
    private static File work;

    public static void main(String[] args) throws Exception {
        String mode = "all";
        for (String a : args) {
            if (a.startsWith("--library=")) library = a.substring(10);
            else if (a.startsWith("--assets=")) assets = a.substring(9);
            else if (a.startsWith("--work=")) work = new File(a.substring(7));
            else mode = a;
        }
        if (library == null || assets == null || work == null) {
            System.err.println("usage: AppHarness --library=PATH --assets=DIR --work=DIR [mode]");
            System.exit(2);
        }
        try {
            switch (mode) {
                case "all":
                    all(args);
                    break;
                case "play":
                    play();
                    break;
                case "continue":
                    continueGame();
                    break;
                default:
                    throw new IllegalArgumentException("unknown mode " + mode);
            }
        } catch (Throwable t) {
            t.printStackTrace();
            System.exit(1);
        }
        System.out.println("harness: " + mode + " passed");
        System.exit(0);
    }

    // ---- the two processes --------------------------------------------------

    private static void all(String[] args) throws Exception {
        deleteTree(work);
        if (!new File(work, "files").mkdirs()) throw new IOException("cannot make " + work);
        runChild("play");
        runChild("continue");
    }

    private static void runChild(String mode) throws Exception {
        final List<String> command = new ArrayList<>();
        command.add(new File(System.getProperty("java.home"), "bin/java").getPath());
        command.add("-Xcheck:jni");
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(AppHarness.class.getName());
        command.add("--library=" + library);
        command.add("--assets=" + assets);
        command.add("--work=" + work.getPath());
        command.add(mode);
        final Process child = new ProcessBuilder(command).redirectErrorStream(true).start();
        final StringBuilder output = new StringBuilder();
        try (BufferedReader in =
                new BufferedReader(
                        new InputStreamReader(child.getInputStream(), StandardCharsets.UTF_8))) {
            for (String line; (line = in.readLine()) != null; ) {
                System.out.println("[" + mode + "] " + line);
                output.append(line).append('\n');
            }
        }
        final int code = child.waitFor();
        check(code == 0, mode + " ended with exit code " + code);
        // -Xcheck:jni reports misuse as warnings and goes on: the test does not.
        check(!output.toString().contains("WARNING in native method"), mode + ": JNI misuse");
        check(!output.toString().contains("FATAL ERROR"), mode + ": JNI fatal error");
    }

    private static void play() throws Exception {
        final Session s = new Session();
        try {
            Map<String, Object> st = s.menu();

            // Frames come only when the game asks for them: once the menu's entrance is over,
            // only its shop icon moves, a third of the time, and a small motion alone is drawn
            // at a third of the display's rate: about a ninth of the refreshes.
            for (int i = 0; i < 8 * 60; ++i) s.frame();
            final int menuRefreshes = 3 * 126; // three turns of the icon's 2.1 s
            final int menuDrawn = s.drawnFrames(menuRefreshes);
            check(menuDrawn > 0 && menuDrawn * 4 < menuRefreshes,
                    "the idle menu drew " + menuDrawn + " of " + menuRefreshes + " frames");
            check(s.sound.calls().contains("playMusic music/music.mp3 loop"),
                    "the menu's music did not start: " + s.sound.calls());
            // The back key on the menu asks whether to quit; "no" keeps the game.
            s.back();
            for (int i = 0; i < 30; ++i) check(s.frame() != Natives.ENDED, "the game stopped");
            check(s.asked.equals(java.util.Arrays.asList("Gleamdrop / Are you sure quit?")),
                    "the quit question: " + s.asked);
            st = s.state();
            check(menuShown(st), "the menu went away after answering no");
            s.tap(point(Json.object(st.get("menu")), "_btn_start"));
            st = s.stepUntil("a settled board", AppHarness::boardSettled);
            check(number(st, "screen") == 12, "not on the game screen: " + st.get("screen"));
            final int level = (int) number(st, "cur_level");
            final int scoreBefore = (int) number(st, "cur_score");

            // The game is drawn: a tile's centre is one of the saturated tile colours.
            final List<Object> cell = poppable(st);
            final double[] at = designPoint(cell.get(3));
            checkTileDrawn(s, at, "on the first surface");

            // The game drops taps that come too soon after the last one.
            Thread.sleep(200);
            final int tilesBefore = Json.array(st.get("cells")).size();
            s.tap(at);
            // A group of n tiles is worth 5 n squared, counted in as its labels arrive.
            st = s.stepUntil("the pop to settle with its points",
                    x -> {
                        final int n = tilesBefore - Json.array(x.get("cells")).size();
                        return boardSettled(x) && n >= 2
                                && number(x, "cur_score") == scoreBefore + 5 * n * n;
                    });
            final String board = cells(st);

            // Away: no frames, the music pauses, nothing changes; back: frames again.
            s.pause();
            check(s.sound.calls().contains("pauseMusic"), "music not paused: " + s.sound.calls());
            check(s.frameAnyway() == Natives.IDLE, "a frame was drawn while paused");
            check(cells(s.state()).equals(board), "the board changed while paused");
            s.resume();
            check(s.frame() == Natives.DRAWN, "no frame after resume");
            check(s.sound.calls().contains("resumeMusic"), "music not resumed: " + s.sound.calls());
            // The context was lost while away: a new surface, and the pictures are made again.
            // (Compared by brightness, not exactly: sparkles twinkle over the board.)
            final double[] someTile = designPoint(Json.array(Json.array(st.get("cells")).get(0)).get(3));
            s.recreateSurface();
            check(s.frame() == Natives.DRAWN, "no frame on the new surface");
            checkTileDrawn(s, someTile, "on the new surface");
            // Short of memory: what is on screen stays drawable.
            s.lowMemory();
            s.frame();
            checkTileDrawn(s, someTile, "after low memory");

            s.pause();
            final String saved = level + " " + (int) number(st, "cur_score") + "\n" + board + "\n";
            Files.write(stateFile().toPath(), saved.getBytes(StandardCharsets.UTF_8));
            s.destroy();
        } finally {
            s.close();
        }
    }

    private static void continueGame() throws Exception {
        final String expected =
                new String(Files.readAllBytes(stateFile().toPath()), StandardCharsets.UTF_8);
        // The second time the activity is made again in the same process, as when the player
        // leaves with the back key and comes back while the system keeps the process.
        for (String how : new String[] {"a new process", "the same process again"}) {
            final Session s = new Session();
            try {
                Map<String, Object> st = s.menu();
                s.tap(point(Json.object(st.get("menu")), "_btn_conitune"));
                st = s.stepUntil("the continued board", AppHarness::boardSettled);
                final String found =
                        (int) number(st, "cur_level") + " " + (int) number(st, "cur_score") + "\n"
                                + cells(st) + "\n";
                check(found.equals(expected),
                        "continued in " + how + ", the game is not the one left:\nleft:  "
                                + expected + "found: " + found);
                if (how.equals("the same process again")) {
                    // Left alone, the board at rest sleeps, and its timer wakes it for the idle
                    // hint (5 s after it came to rest). Last, since a board saved with the hint
                    // showing comes back in the hint's state, which the probe does not count as
                    // settled.
                    int restTicks = 0, restDrawn = 0;
                    for (Map<String, Object> x = st;
                            number(x, "matrix_state") != MATRIX_HINT && restTicks < 7 * 60;
                            x = s.state()) {
                        ++restTicks;
                        if (s.frame() == Natives.DRAWN) ++restDrawn;
                    }
                    check(restTicks < 7 * 60,
                            "no idle hint within 7 s of the board coming to rest");
                    check(restDrawn * 2 < restTicks,
                            "the board at rest drew " + restDrawn + " of " + restTicks + " frames");
                }
                s.pause();
                s.destroy();
            } finally {
                s.close();
            }
        }
        // Quitting from the menu: "yes" ends the game, and the activity is told to finish.
        final Session s = new Session();
        try {
            s.menu();
            s.answerYes = true;
            s.back();
            int last = Natives.DRAWN;
            for (int i = 0; i < 60 && last != Natives.ENDED; ++i) last = s.frame();
            check(last == Natives.ENDED, "the game did not end after answering yes");
            for (int i = 0; i < 100 && !s.finished; ++i) Thread.sleep(10);
            check(s.finished, "the activity was not told to finish");
            s.destroy();
        } finally {
            s.close();
        }
    }

    // ---- the activity, its renderer and GL thread ----------------------------

    /** {@link Session#frame}: the game asked for no frame by this refresh, and none was drawn. */
    static final int NOT_ASKED = -1;
    // The probe's matrix_state while the idle hint animates its group.
    static final int MATRIX_HINT = 3;

    /**
     * The surface view's frame requests, kept as the app's view keeps them: a frame asked for at
     * once is drawn at the next refresh; a delayed one is asked for when its time comes, and a
     * later request replaces it.
     */
    static final class FrameOnDemandView implements GameRenderer.FrameRequests {
        private final AtomicLong nanos;
        private boolean asked = false;
        private long delayedUntil = -1;

        FrameOnDemandView(AtomicLong nanos) {
            this.nanos = nanos;
        }

        @Override
        public synchronized void requestFrame(long delayMillis) {
            delayedUntil = -1;
            if (delayMillis == 0) asked = true;
            else if (delayMillis > 0) delayedUntil = nanos.get() + delayMillis * 1_000_000L;
        }

        /** Whether a frame is due at this refresh; taken, as the view's thread takes it. */
        synchronized boolean takeDueFrame() {
            if (delayedUntil >= 0 && nanos.get() >= delayedUntil) {
                delayedUntil = -1;
                asked = true;
            }
            final boolean due = asked;
            asked = false;
            return due;
        }
    }

    /** One run of the activity: created at construction, closed at the end of the process. */
    static final class Session {
        final RecordingSound sound = new RecordingSound();
        final ExecutorService gl = Executors.newSingleThreadExecutor(r -> new Thread(r, "GLThread"));
        final ExecutorService main = Executors.newSingleThreadExecutor(r -> new Thread(r, "main"));
        final AtomicLong nanos = new AtomicLong();
        final FrameOnDemandView view = new FrameOnDemandView(nanos);
        final GameRenderer renderer;
        volatile boolean finished = false;
        volatile boolean answerYes = false;
        final List<String> asked = new java.util.concurrent.CopyOnWriteArrayList<>();
        private int nextPointer = 0;

        Session() throws Exception {
            System.load(library);
            SoundBridge.install(sound);
            PlatformBridge.install(url -> false);
            renderer =
                    new GameRenderer(
                            new GameNatives(),
                            gl::execute,
                            main,
                            nanos::get,
                            () -> finished = true,
                            view);
            // The player answers the questions as the test says, on the main thread; as in the
            // app, an answer goes to the GL thread through the renderer, which draws after it.
            SdkBridge.install(
                    new StandInSdkServices(
                            (title, message, yes, no, answer) -> {
                                asked.add(title + " / " + message);
                                answer.accept(answerYes);
                            },
                            main,
                            renderer,
                            StandInSdkServices.NATIVE_ANSWERS));
            final File files = new File(work, "files");
            check(GameNatives.configure(null, assets, files.getPath()), "configure refused");
            onGl(
                    () -> {
                        check(Offscreen.create(WIDTH, HEIGHT), "no offscreen GL context here");
                        renderer.onSurfaceCreated();
                        renderer.onSurfaceChanged(WIDTH, HEIGHT);
                        return null;
                    });
        }

        /** The GL context is lost and the view makes a new surface and context. */
        void recreateSurface() throws Exception {
            onGl(
                    () -> {
                        Offscreen.destroy();
                        check(Offscreen.create(WIDTH, HEIGHT), "no second offscreen GL context");
                        renderer.onSurfaceCreated();
                        renderer.onSurfaceChanged(WIDTH, HEIGHT);
                        return null;
                    });
        }

        /**
         * A display refresh (1/60 s passes): the view draws a frame if the game asked for one by
         * now, and says what the library did, or {@link #NOT_ASKED} when it drew nothing.
         */
        int frame() throws Exception {
            nanos.addAndGet(FRAME_NANOS);
            if (!view.takeDueFrame()) return NOT_ASKED;
            return onGl(renderer::onDrawFrame);
        }

        /** Refreshes of the display; how many of them drew a frame. */
        int drawnFrames(int refreshes) throws Exception {
            int drawn = 0;
            for (int i = 0; i < refreshes; ++i) if (frame() == Natives.DRAWN) ++drawn;
            return drawn;
        }

        /** A frame whether the game asked for one or not (what a paused library does with it). */
        int frameAnyway() throws Exception {
            nanos.addAndGet(FRAME_NANOS);
            view.takeDueFrame();
            return onGl(renderer::onDrawFrame);
        }

        Map<String, Object> state() throws Exception {
            return Json.object(Json.parse(onGl(Probe::state)));
        }

        Map<String, Object> stepUntil(String what, Predicate<Map<String, Object>> done)
                throws Exception {
            Map<String, Object> st = state();
            for (int i = 0; i < PATIENCE && !done.test(st); ++i) {
                frame();
                st = state();
            }
            check(done.test(st), "no " + what + " after " + PATIENCE + " frames: " + st);
            return st;
        }

        /** Waits for the menu, then a second more, as a player would before pressing. */
        Map<String, Object> menu() throws Exception {
            stepUntil("the menu", AppHarness::menuShown);
            for (int i = 0; i < 60; ++i) frame();
            return state();
        }

        /** A finger goes down and up at a design point, one frame apart, from the main thread. */
        void tap(double[] design) throws Exception {
            final float x = (float) (design[0] * WIDTH / DESIGN_W);
            final float y = (float) ((DESIGN_H - design[1]) * HEIGHT / DESIGN_H);
            final int id = nextPointer++;
            onMain(() -> renderer.touch(Natives.TOUCH_DOWN, id, x, y));
            frame();
            onMain(() -> renderer.touch(Natives.TOUCH_UP, id, x, y));
            frame();
        }

        int pixel(double[] design) throws Exception {
            final int x = (int) (design[0] * WIDTH / DESIGN_W);
            final int y = (int) ((DESIGN_H - design[1]) * HEIGHT / DESIGN_H);
            return onGl(() -> Offscreen.pixel(x, y));
        }

        /**
         * The back key, from the main thread, then a frame; then what that frame left for the
         * main thread (a question, and the player's answer) is done, since frames the game did
         * not ask for take no time.
         */
        void back() throws Exception {
            onMain(renderer::backKey);
            frame();
            onMain(() -> {});
        }

        void lowMemory() throws Exception {
            onMain(renderer::lowMemory);
        }

        void pause() throws Exception {
            check(onMainValue(() -> renderer.pause(WAIT_MILLIS)), "pause did not finish");
        }

        void resume() throws Exception {
            onMain(renderer::resume);
        }

        void destroy() throws Exception {
            check(onMainValue(() -> renderer.destroy(WAIT_MILLIS)), "destroy did not finish");
        }

        /** The end of the process: the context goes, the threads stop. */
        void close() throws Exception {
            onGl(
                    () -> {
                        Offscreen.destroy();
                        return null;
                    });
            gl.shutdown();
            main.shutdown();
            gl.awaitTermination(10, TimeUnit.SECONDS);
            main.awaitTermination(10, TimeUnit.SECONDS);
        }

        private <T> T onGl(java.util.concurrent.Callable<T> work) throws Exception {
            return gl.submit(work).get(WAIT_MILLIS, TimeUnit.MILLISECONDS);
        }

        private void onMain(Runnable work) throws Exception {
            main.submit(work).get(WAIT_MILLIS, TimeUnit.MILLISECONDS);
        }

        private <T> T onMainValue(java.util.concurrent.Callable<T> work) throws Exception {
            return main.submit(work).get(WAIT_MILLIS + 5_000, TimeUnit.MILLISECONDS);
        }
    }

    // ---- reading the probe ---------------------------------------------------

    static boolean menuShown(Map<String, Object> st) {
        return number(st, "screen") == 4 && Json.object(st.get("menu")).containsKey("_btn_start");
    }

    static boolean boardSettled(Map<String, Object> st) {
        return Boolean.TRUE.equals(st.get("settled")) && !Json.array(st.get("cells")).isEmpty();
    }

    /**
     * A tile is drawn at the design point: its brightest channel is one of the saturated tile
     * colours', far above the night sky's (and above black, what a surface without the game's
     * pictures shows).
     */
    static void checkTileDrawn(Session s, double[] at, String when) throws Exception {
        final int pixel = s.pixel(at);
        check(brightest(pixel) > TILE_BRIGHTNESS,
                String.format("no tile drawn %s: pixel %08x", when, pixel));
    }

    static int brightest(int rgba) {
        return Math.max((rgba >>> 24) & 0xff, Math.max((rgba >>> 16) & 0xff, (rgba >>> 8) & 0xff));
    }

    static double number(Map<String, Object> st, String key) {
        return Json.number(st.get(key));
    }

    static double[] point(Map<String, Object> buttons, String name) {
        check(buttons.containsKey(name), name + " is not shown: " + buttons.keySet());
        return designPoint(buttons.get(name));
    }

    static double[] designPoint(Object pair) {
        final List<Object> p = Json.array(pair);
        return new double[] {Json.number(p.get(0)), Json.number(p.get(1))};
    }

    /** Each tile as "row,column,colour", in the probe's order. */
    static String cells(Map<String, Object> st) {
        final StringBuilder out = new StringBuilder();
        for (Object o : Json.array(st.get("cells"))) {
            final List<Object> c = Json.array(o);
            if (out.length() > 0) out.append(' ');
            out.append((int) Json.number(c.get(0))).append(',').append((int) Json.number(c.get(1)))
                    .append(',').append((int) Json.number(c.get(2)));
        }
        return out.toString();
    }

    /** A tile with a neighbour of its colour (so tapping it pops a group). */
    static List<Object> poppable(Map<String, Object> st) {
        final List<Object> cells = Json.array(st.get("cells"));
        final int[][] colour = new int[10][10];
        for (int[] row : colour) java.util.Arrays.fill(row, -1);
        for (Object o : cells) {
            final List<Object> c = Json.array(o);
            colour[(int) Json.number(c.get(0))][(int) Json.number(c.get(1))] =
                    (int) Json.number(c.get(2));
        }
        for (Object o : cells) {
            final List<Object> c = Json.array(o);
            final int r = (int) Json.number(c.get(0));
            final int k = (int) Json.number(c.get(1));
            final int me = colour[r][k];
            if ((r + 1 < 10 && colour[r + 1][k] == me) || (k + 1 < 10 && colour[r][k + 1] == me))
                return c;
        }
        throw new AssertionError("no group to pop on " + cells(st));
    }

    // ---- small helpers ---------------------------------------------------------

    static File stateFile() {
        return new File(work, "left.txt");
    }

    static void check(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
    }

    static void deleteTree(File f) throws IOException {
        if (!f.exists()) return;
        final File[] children = f.listFiles();
        if (children != null) {
            for (File c : children) deleteTree(c);
        }
        Files.delete(f.toPath());
    }
}
