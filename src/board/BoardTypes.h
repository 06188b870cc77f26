#pragma once
// The board's two state machines as plain numbers. Both values are written
// into the saved game ("status" of each tile, "matrix_state" of the board),
// so the numbers are fixed for good: append, never renumber.

// State of one tile. "Requested" states are written by the board; the tile's
// own per-frame dispatch turns them into an animation and the matching
// running state, and the animation's last step puts the tile back to STOP.
enum class StarState : int {
    NONE = 0,             // just created
    INIT = 1,             // requested: fall into place at level start
    INIT_MOVING = 2,      // falling in
    SELECT = 3,           // requested: show as selected
    SELECTED = 4,         // highlight shown
    STOP = 5,             // at rest, touchable
    MOVE = 6,             // reserved; never set
    MOVE_X = 7,           // requested: slide sideways
    MOVE_Y = 8,           // requested: fall with a hop
    DIRECT_MOVE_Y = 9,    // requested: fall without hop
    MOVE_XY = 10,         // requested: hop, fall, then slide
    DIRECT_MOVE_XY = 11,  // requested: fall, then slide
    MOVING = 12,          // a move is running
    MESS_SELECT = 13,     // visited by the hint search
    MESS_SELECTED = 14,   // reserved; counted like MESS_SELECT, never set
    MESS = 15,            // requested: play the hint animation
    MESS_RUNNING = 16,    // hint animation running
    BLINK = 17,           // requested: blink (level end)
    BLINKING = 18,        // blinking
    REARRANGE = 19,       // requested: take part in a reshuffle
    REARRANGING = 20,     // reshuffle running
    BURST = 21,           // reserved; never set
    ELIMINATE = 22,       // requested: vanish
    ELIMINATED = 23,      // gone; the grid cell counts as empty
};

// State of the board as a whole.
enum class MatrixState : int {
    NONE = 0,        // built, not filled
    INIT = 1,        // tiles falling into place
    RUNNING = 2,     // idle, waiting for the player
    MESS = 3,        // idle, the hint group is animating
    REARRANGE = 4,   // reshuffle running
    HAMMER = 5,      // hammer armed
    ENDED = 6,       // no move is left
    SHOW_LEFT = 7,   // level-end message and blinking
    CLEAR_LEFT = 8,  // removing the tiles left over
    RESULT = 9,      // bonus, pass or fail
    PASSED = 10,     // goal reached; a fresh board follows
};

// What each board state means for the rest of the game: every question
// asked of a board state is one of these, never a number compared by hand.
struct BoardStates {
    using M = MatrixState;
    // The saved number as a state; anything unknown reads as a board not yet
    // filled.
    static constexpr M fromSaved(int v) {
        return v >= 0 && v <= static_cast<int>(M::PASSED) ? static_cast<M>(v) : M::NONE;
    }
    static constexpr int toSaved(M s) { return static_cast<int>(s); }
    // Idle, waiting for the player (the hint may be playing).
    static constexpr bool isIdle(M s) { return s == M::RUNNING || s == M::MESS; }
    // A touch on the board is handled (as a tap or by the armed hammer).
    static constexpr bool takesTouches(M s) { return isIdle(s) || s == M::HAMMER; }
    // The level is in play: the screen shows its pause button.
    static constexpr bool isInPlay(M s) { return takesTouches(s) || s == M::REARRANGE; }
    // The end test runs every frame (no move left ends the level).
    static constexpr bool runsEndTest(M s) { return takesTouches(s); }
    // The reshuffle can be used.
    static constexpr bool takesReshuffle(M s) { return takesTouches(s); }
    // The level end has begun: leftovers are being shown, removed or paid.
    static constexpr bool isLevelEnd(M s) {
        return static_cast<int>(s) > static_cast<int>(M::ENDED);
    }
    static constexpr bool isPassed(M s) { return s == M::PASSED; }
    // A saved board in this state is picked up again (a passed one is not:
    // the next level's board is dealt afresh).
    static constexpr bool isContinuable(M s) { return !isPassed(s); }
    // The state a restored board comes back in: the level end resumes at its
    // result; a board saved filling, or with the hammer armed, comes back
    // idle (no fall and no hammer survive a restart); the rest as saved.
    static constexpr M restoredAs(M s) {
        if (isLevelEnd(s)) return M::RESULT;
        if (s == M::NONE || s == M::INIT || s == M::HAMMER) return M::RUNNING;
        return s;
    }
};

// What each tile state allows. These read the state number only, so the
// board rules can ask them of any tile-like type (the real sprite or a test
// double) and the per-frame checks stay a couple of compares.
struct StarStates {
    using S = StarState;
    static constexpr bool isStop(S s) { return s == S::STOP; }
    static constexpr bool isEliminated(S s) { return s == S::ELIMINATED; }
    // An empty cell is one whose tile is vanishing or gone.
    static constexpr bool isDeleted(S s) { return s == S::ELIMINATE || s == S::ELIMINATED; }
    static constexpr bool isCanSelect(S s) {
        return s == S::SELECTED || s == S::STOP || s == S::MESS || s == S::MESS_RUNNING;
    }
    static constexpr bool isCanTouch(S s) {
        return isCanSelect(s) || s == S::MESS_SELECT || s == S::MESS_SELECTED;
    }
    static constexpr bool isCanReArrage(S s) { return isCanSelect(s); }
    static constexpr bool isCanHanmmer(S s) { return isCanSelect(s); }
    static constexpr bool isMessSelect(S s) { return s == S::MESS_SELECT || s == S::MESS_SELECTED; }
    static constexpr bool isReArrage(S s) { return s == S::REARRANGE || s == S::REARRANGING; }
};

// Board size, fixed by the saved game's 100-entry grid.
constexpr int kBoardRows = 10;
constexpr int kBoardCols = 10;
