package com.gleamdrop.app;

import java.util.function.Consumer;

/** Asks the player a yes/no question (an alert dialog in the app). */
public interface Dialogs {
    /**
     * Called on the main thread; the answer (true for yes; false when the dialog is dismissed)
     * comes later on the main thread.
     */
    void confirm(String title, String message, String yes, String no, Consumer<Boolean> answer);
}
