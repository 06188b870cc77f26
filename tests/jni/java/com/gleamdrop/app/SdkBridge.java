package com.gleamdrop.app;

import java.util.ArrayList;
import java.util.List;

/**
 * The Java side of the bridge as the JNI tests see it: each static method the
 * library calls records its arguments as one line, and the native methods are
 * the library's call-backs. Texts are recorded with every character outside
 * printable ASCII written as \\u{hex code point}, so the test can check exactly
 * which characters arrived without going through any UTF conversion of ours.
 */
public final class SdkBridge {
    private static final List<String> calls = new ArrayList<>();
    private static boolean failNextCall = false;

    private SdkBridge() {}

    public static void showSDKPay(int a, int b) {
        record("showSDKPay " + a + " " + b);
    }

    public static void showSDKAd(int code) {
        record("showSDKAd " + code);
    }

    public static void showSdkExit(String title, String message) {
        record("showSdkExit " + escape(title) + " / " + escape(message));
    }

    public static native void onSdkPayCB(int result, int code);

    public static native void onSdkExitCB(int answer);

    public static native void setSdkData(String json);

    // --- test hooks ---------------------------------------------------------

    /** Loads the library with this class's loader, as the app's activity does. */
    public static void load(String path) {
        System.load(path);
    }

    /** The calls recorded so far, oldest first, each joined by a newline; clears them. */
    public static synchronized String takeCalls() {
        String joined = String.join("\n", calls);
        calls.clear();
        return joined;
    }

    /** Makes the next recorded call throw after recording, as a broken SDK would. */
    public static synchronized void failNextCall() {
        failNextCall = true;
    }

    /** The name of the thread the last call ran on. */
    public static volatile String lastThread = "";

    /** True while a thread of that name is attached to the VM. */
    public static boolean isThreadAttached(String name) {
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) return true;
        }
        return false;
    }

    private static synchronized void record(String line) {
        calls.add(line);
        lastThread = Thread.currentThread().getName();
        if (failNextCall) {
            failNextCall = false;
            throw new IllegalStateException("payment service unavailable");
        }
    }

    private static String escape(String s) {
        if (s == null) return "null";
        StringBuilder out = new StringBuilder();
        s.codePoints().forEach(c -> {
            if (c >= 0x20 && c < 0x7f && c != '\\') {
                out.append((char) c);
            } else {
                out.append("\\u{").append(Integer.toHexString(c)).append('}');
            }
        });
        return out.toString();
    }
}
