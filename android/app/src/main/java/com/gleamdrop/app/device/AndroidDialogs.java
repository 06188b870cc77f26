package com.gleamdrop.app.device;

import android.app.Activity;
import android.app.AlertDialog;

import com.gleamdrop.app.Dialogs;

import java.util.function.Consumer;

/** Yes/no questions as alert dialogs over the activity; dismissing one answers no. */
final class AndroidDialogs implements Dialogs {
    private final Activity activity;

    AndroidDialogs(Activity activity) {
        this.activity = activity;
    }

    @Override
    public void confirm(
            String title, String message, String yes, String no, Consumer<Boolean> answer) {
        if (activity.isFinishing()) {
            answer.accept(false);
            return;
        }
        // Exactly one answer per question, whichever way the dialog goes away.
        final boolean[] answered = {false};
        final Consumer<Boolean> once =
                value -> {
                    if (answered[0]) return;
                    answered[0] = true;
                    answer.accept(value);
                };
        new AlertDialog.Builder(activity)
                .setTitle(title)
                .setMessage(message)
                .setPositiveButton(yes, (dialog, which) -> once.accept(true))
                .setNegativeButton(no, (dialog, which) -> once.accept(false))
                .setOnCancelListener(dialog -> once.accept(false))
                .show();
    }
}
