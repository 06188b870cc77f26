package com.gleamdrop.app;

/**
 * The library's request to open a link in the browser (static, on the GL thread). Only plain
 * http and https links without blanks or control characters are passed on; the library checks
 * the same before it calls, and the check is repeated here so nothing else ever reaches the
 * system's opener.
 */
public final class PlatformBridge {
    /** Opens a link (an intent for the browser in the app); false when it cannot. */
    public interface Links {
        boolean open(String url);
    }

    private static volatile Links links;

    private PlatformBridge() {}

    public static void install(Links opener) {
        links = opener;
    }

    public static boolean openURL(String url) {
        final Links l = links;
        return l != null && isWebLink(url) && l.open(url);
    }

    /** True for http:// or https:// links of at most 4096 characters without blanks or controls. */
    public static boolean isWebLink(String url) {
        if (url == null || url.length() > 4096) return false;
        if (!url.startsWith("http://") && !url.startsWith("https://")) return false;
        for (int i = 0; i < url.length(); ++i) {
            final char c = url.charAt(i);
            if (c <= 0x20 || c == 0x7f) return false;
        }
        return true;
    }
}
