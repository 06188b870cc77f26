package com.gleamdrop.app;

import java.util.ArrayList;
import java.util.List;

/** The phone side of links and messages as the JNI tests see it: records each call. */
public final class PlatformBridge {
    private static final List<String> calls = new ArrayList<>();
    private static boolean answer = true;

    private PlatformBridge() {}

    public static synchronized boolean openURL(String url) {
        calls.add("openURL " + url);
        return answer;
    }

    public static synchronized void showFatalMessage(String message) {
        calls.add("showFatalMessage " + message);
    }

    /** What the next openURL calls answer. */
    public static synchronized void script(boolean opened) {
        answer = opened;
    }

    /** The calls recorded so far, oldest first, joined by newlines; clears them. */
    public static synchronized String takeCalls() {
        String joined = String.join("\n", calls);
        calls.clear();
        return joined;
    }
}
