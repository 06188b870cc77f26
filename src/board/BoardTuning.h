#pragma once
// The board's tuning values, taken from the configuration with a sound
// fallback wherever the data file leaves a value unusable. The fallbacks
// are the values the shipped data file carries, so a damaged or partial
// file still plays like the real game instead of freezing or flickering:
//
//   delayEliminate <= 0          -> 0.05 s    maxStarsDelayEliminate <= 0 -> 10
//   clearOneByOneTime <= 0       -> 0.18 s    allBlinkDelay < 0           -> 0.6 s
//   star_scale <= 0              -> 0.75      star_blank_height <= 0      -> 48
//   durX <= 0 -> 0.22 s   durUpY <= 0 -> 0.1 s   durDownY <= 0 -> 0.26 s
//   accUpY, accDownY <= 0 -> 2.0              disUpY <= 0                 -> 10
//   starBlinkDur <= 0 -> 0.9 s   starBlinkNum <= 0 -> 3
//   "wait_select_size" missing or <= 0 -> 3
//
// An absent key reads as 0, so 0 counts as "not configured". The one
// exception is allBlinkDelay, where no pause before the blink is a
// meaningful choice.
struct BoardTuning {
    float delayEliminate = 0.05f;
    int maxStarsDelayEliminate = 10;
    float clearOneByOneTime = 0.18f;
    float allBlinkDelay = 0.6f;
    float starScale = 0.75f;
    float starBlankHeight = 48.0f;
    float durX = 0.22f;
    float disUpY = 10.0f;
    float durUpY = 0.1f;
    float accUpY = 2.0f;
    float durDownY = 0.26f;
    float accDownY = 2.0f;
    float starBlinkDur = 0.9f;
    int starBlinkNum = 3;

    // The configuration's values with the fallbacks above applied.
    static BoardTuning fromConfig();
    // "wait_select_size" of the others table, read at the moment of use.
    static int waitSelectSize();
    // "maxMess" in milliseconds (the configuration's own default applies).
    static int maxMess();
};
