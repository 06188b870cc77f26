package com.gleamdrop.app;

/**
 * An older Java side that only knows payments: the library's advertisement
 * and quit-dialog calls find no method and must do nothing.
 */
public final class SdkBridge {
    public static int payCalls = 0;

    private SdkBridge() {}

    public static void showSDKPay(int a, int b) {
        payCalls++;
    }

    /** Same name, wrong signature: must not be taken for showSDKAd(int). */
    public static void showSDKAd(String code) {
        throw new AssertionError("wrong overload called");
    }

    public static native void onSdkPayCB(int result, int code);

    public static void load(String path) {
        System.load(path);
    }
}
