package com.gleamdrop.app;

/**
 * What carries the library's requests: payments (and score reports), advertisements (and the
 * leaderboard), and the quit dialog. Called on the GL thread; answers go back through
 * SdkBridge's natives, which must be called on the GL thread too, never from inside the request.
 */
public interface SdkServices {
    void pay(int a, int b);

    void ad(int code);

    void exit(String title, String message);
}
