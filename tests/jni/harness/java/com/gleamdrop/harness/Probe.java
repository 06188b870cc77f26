package com.gleamdrop.harness;

/** What a player would see, as JSON (the test's library only); call on the GL thread. */
final class Probe {
    private Probe() {}

    static native String state();
}
