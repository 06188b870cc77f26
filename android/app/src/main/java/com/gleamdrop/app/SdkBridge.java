package com.gleamdrop.app;

/**
 * The bridge between the native library and the phone's services. The library calls the three
 * static methods (on the GL thread) and hears back through the three natives, which must be
 * called on the GL thread: queue them there. What carries the requests is installed by the
 * activity; without one, requests are dropped, as for a build without the services.
 */
public final class SdkBridge {
    private static volatile SdkServices services;

    private SdkBridge() {}

    /** Installs what carries the requests; null drops them. */
    public static void install(SdkServices carrier) {
        services = carrier;
    }

    /** A payment, or (with b = 1098) a score report. */
    public static void showSDKPay(int a, int b) {
        final SdkServices s = services;
        if (s != null) s.pay(a, b);
    }

    /** An advertisement, or the leaderboard. */
    public static void showSDKAd(int code) {
        final SdkServices s = services;
        if (s != null) s.ad(code);
    }

    /** The quit dialog. */
    public static void showSdkExit(String title, String message) {
        final SdkServices s = services;
        if (s != null) s.exit(title, message);
    }

    /** A payment's answer: result non-zero when paid. */
    public static native void onSdkPayCB(int result, int code);

    /** The quit dialog's answer: non-zero quits. */
    public static native void onSdkExitCB(int answer);

    /** Data from the services, as JSON. */
    public static native void setSdkData(String json);
}
