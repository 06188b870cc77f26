package com.gleamdrop.app;

import java.util.concurrent.Executor;

/**
 * The services of a build without payment or advertising: nothing talks to a store or a network.
 * The quit question is asked as it is; a purchase is a confirm dialog that says plainly there is
 * no real payment in this build, and Confirm answers as a successful payment; score reports,
 * advertisements and the leaderboard do nothing. Dialogs are shown on the main thread and their
 * answers are queued to the GL thread, where the library takes them.
 */
public final class StandInSdkServices implements SdkServices {
    /** The code the game passes with a score report instead of a purchase. */
    public static final int SCORE_REPORT_CODE = 1098;

    static final String PURCHASE_TITLE = "Purchase (no real payment in this build)";
    static final String PURCHASE_MESSAGE =
            "Buy this item pack?\n\nThere is no real payment in this build: nothing is charged,"
                    + " and Confirm simply grants the items.";

    /** Where answers go (SdkBridge's natives in the app); called on the GL thread. */
    public interface Answers {
        void pay(int result, int code);

        void exit(int answer);
    }

    /** The library's own natives. */
    public static final Answers NATIVE_ANSWERS =
            new Answers() {
                @Override
                public void pay(int result, int code) {
                    SdkBridge.onSdkPayCB(result, code);
                }

                @Override
                public void exit(int answer) {
                    SdkBridge.onSdkExitCB(answer);
                }
            };

    private final Dialogs dialogs;
    private final Executor mainThread;
    private final GlQueue gl;
    private final Answers answers;

    public StandInSdkServices(Dialogs dialogs, Executor mainThread, GlQueue gl, Answers answers) {
        this.dialogs = dialogs;
        this.mainThread = mainThread;
        this.gl = gl;
        this.answers = answers;
    }

    @Override
    public void pay(int a, int b) {
        if (b == SCORE_REPORT_CODE) return;
        mainThread.execute(
                () ->
                        dialogs.confirm(
                                PURCHASE_TITLE,
                                PURCHASE_MESSAGE,
                                "Confirm",
                                "Cancel",
                                yes -> gl.queueEvent(() -> answers.pay(yes ? 1 : 0, b))));
    }

    @Override
    public void ad(int code) {
        // No advertisements or leaderboard in this build.
    }

    @Override
    public void exit(String title, String message) {
        mainThread.execute(
                () ->
                        dialogs.confirm(
                                title,
                                message,
                                "Yes",
                                "No",
                                yes -> gl.queueEvent(() -> answers.exit(yes ? 1 : 0))));
    }
}
