#pragma once
// What the board and the dialogs over the game screen may ask of the game
// screen, without knowing its class. The game screen implements it as a
// second base; holders keep a plain, non-owning pointer (they are children of
// the game screen and never outlive it).
//
// The slot order below is fixed. There is deliberately no virtual
// destructor: nobody deletes an object through this interface.
#include <string>

class GameDelegate {
public:
    // 1. Shows the group message for a popped group of n tiles, or the
    //    "not enough" message for n = -3.
    virtual void showLinkNum(int n) = 0;
    // 2. Hides the group message at once.
    virtual void hideLinkNum() = 0;
    // 3. Level end: shows the tiles-left and bonus words and sets the
    //    board's clearPhase to 0, which starts the one-by-one removal.
    virtual void floatLeftStarMsg(int left) = 0;
    // 4. The level was passed: advance and start the next level.
    virtual void gotoNextLevel() = 0;
    // 5. The level was lost: open the game-over dialog.
    virtual void gotoGameOver() = 0;
    // 6. Restarts the idle time that drives the board's hint.
    virtual void resetMessTime() = 0;
    // 7. Shows the bonus still to be won for award counter k (the float is
    //    part of the signature and ignored).
    virtual void refreshAwardScore(float, int k) = 0;
    // 8. Shows the number of tiles still left (the float is ignored).
    virtual void refreshLeftNum(float, int n) = 0;
    // 9. Rewrites the tool counters: 1 hammer, 2 rearrangement, else both.
    virtual void refreshUINum(int which) = 0;
    // 10. Part of the revive flow, which nothing starts.
    virtual bool continueGame() = 0;
    // 11. Part of the revive flow, which nothing starts.
    virtual void showGameOver() = 0;
    // 12. Moves the shown score one step toward the real score.
    virtual void refreshScore() = 0;
    // 13. Hides the tiles-left and bonus words.
    virtual void hideLeftMsg() = 0;
    // 14. The text the score display shows right now.
    virtual std::string getUIScore() = 0;
    // 15. Stops the hammer button's animation.
    virtual void stopHammerAction() = 0;
    // 16. Drops a pending two-tap selection on the board, if there is one.
    virtual void cancelSelectWithChangePopMode() = 0;
    // 17. Part of the shop flow, which nothing starts.
    virtual void callBackFromShop(int context, int success) = 0;
    // 18. Part of the gift flow, which nothing starts.
    virtual void callBackFromGift(int giftId, int success) = 0;

protected:
    GameDelegate() = default;
    GameDelegate(const GameDelegate&) = default;
    GameDelegate& operator=(const GameDelegate&) = default;
    // Not virtual on purpose (see above); protected so that nobody can
    // delete through this interface by mistake.
    ~GameDelegate() = default;
};
