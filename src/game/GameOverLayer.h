#pragma once
// The game-over dialog, opened by the game screen over itself when a level
// missed its goal: the final score, back to the menu, a new game from the
// first level, the item shop, the leaderboard, the game centre and the
// social page link. A lost game cannot be resumed (the game screen has
// already cleared can_continue).
#include <map>
#include <string>

#include "gex/EditorMgr.h"
#include "gex/Form.h"

class GameDelegate;

namespace eng {
class LayerColor;
}

class GameOverLayer : public gex::Form {
public:
    // Opacity of the black layer behind the dialog, and where the shop goes.
    static constexpr uint8_t kDimOpacity = 110;
    static constexpr int kZShop = 11;
    // Bridge codes of the leaderboard and the game centre.
    static constexpr int kRankAd = 1099;
    static constexpr int kGameCenterAd = 1100;

    // A new autoreleased dialog showing `score` (the game screen's score
    // text when the level was lost), or null. The delegate is kept only.
    static GameOverLayer* create(GameDelegate* delegate, const std::string& score);
    bool init(GameDelegate* delegate, const std::string& score);

    // Click handlers (sender: the button).
    void backToBefore(eng::Ref* sender);
    void continueGame(eng::Ref* sender);
    void facebook(eng::Ref* sender);
    void rank(eng::Ref* sender);
    void shop(eng::Ref* sender);
    void gameCenter(eng::Ref* sender);

    GameDelegate* getDelegate() const { return delegate; }

private:
    GameDelegate* delegate = nullptr;
    eng::LayerColor* dimLayer = nullptr;  // a child, held by the child list
};
