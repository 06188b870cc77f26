package com.gleamdrop.app;

/**
 * The library's requests to the phone (static, on the GL thread): open a link in the browser,
 * and tell the player why the game cannot run. Only plain http and https links without blanks or
 * control characters are passed on; the library checks the same before it calls, and the check
 * is repeated here so nothing else ever reaches the system's opener.
 */
public final class PlatformBridge {
    /** Opens a link (an intent for the browser in the app); false when it cannot. */
    public interface Links {
        boolean open(String url);
    }

    /** Shows the player a message about a game that cannot run (an alert in the app). */
    public interface Notices {
        void showFatal(String message);
    }

    private static volatile Links links;
    private static volatile Notices notices;

    private PlatformBridge() {}

    public static void install(Links opener) {
        links = opener;
    }

    public static void installNotices(Notices shower) {
        notices = shower;
    }

    /** The game cannot run as installed (a file it needs is missing or damaged). */
    public static void showFatalMessage(String message) {
        final Notices n = notices;
        if (n != null && message != null) n.showFatal(message);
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
