#pragma once
// One coloured tile of the board.
//
// The board never animates a tile itself: it writes a requested state (and,
// for moves, the destination and delays) into the public fields, and on the
// next frame calls updatePosition(), which turns the request into an action
// sequence and the matching running state. The sequence's last step puts
// the tile back to STOP. Everything else reads the state through the
// predicates.
//
// Ownership: Star::create hands back an autoreleased tile like every
// factory; the grid in GAMEDATA keeps a counted reference to each tile, so a
// tile outlives the board node that shows it (that is what lets a board be
// saved after its screen has gone).
#include <cstdint>

#include "board/BoardTypes.h"
#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace eng {
class SpriteFrame;
}

class Star : public eng::Sprite {
public:
    enum StarColor : int32_t {
        GREEN = 0,
        RED = 1,
        YELLOW = 2,
        PURPLE = 3,
        BLUE = 4,
    };

    // A tile showing colour's frame, state NONE, visible, not selected, all
    // delays 0, with its hidden select overlay. Null for a colour outside
    // 0-4 (there is no frame to show).
    static Star* create(StarColor color);
    // The frame of a colour ("block_green.png" ...), or null outside 0-4.
    static eng::SpriteFrame* getSpriteFrame(StarColor color);
    using eng::Sprite::getSpriteFrame;

    ~Star() override;
    // Drawn only below the top edge of its board's cells: a tile falling in
    // from above passes behind the display over the board.
    void visit(eng::Renderer* renderer, const eng::AffineTransform& parentTransform) override;

    // A new colour drawn uniformly from 0-4 with the shared lrand48
    // generator (no reseeding here), and its frame shown.
    void randSetColor();
    StarColor getStarColor() const { return color; }
    bool isSelected() const { return selected; }
    void setDesPosition(const eng::Vec2& p) { desPosition = p; }
    // Both put the tile back to STOP; used as the last step of sequences.
    // A tile told to vanish meanwhile stays vanished: an animation that ends
    // late (a level-end blink overlapping the first removals) must not
    // bring a popped tile back onto the board.
    void setActionEnd() {
        if (!isDeleted()) state = StarState::STOP;
    }
    void setStateStop() { setActionEnd(); }

    // Starts what the requested state asks for; called by the board once per
    // frame for every tile that is not ELIMINATED.
    void updatePosition();

    bool isStop() const { return StarStates::isStop(state); }
    bool isEliminated() const { return StarStates::isEliminated(state); }
    bool isDeleted() const { return StarStates::isDeleted(state); }
    bool isCanSelect() const { return StarStates::isCanSelect(state); }
    bool isCanTouch() const { return StarStates::isCanTouch(state); }
    bool isCanReArrage() const { return StarStates::isCanReArrage(state); }
    bool isCanHanmmer() const { return StarStates::isCanHanmmer(state); }
    bool isMessSelect() const { return StarStates::isMessSelect(state); }
    bool isReArrage() const { return StarStates::isReArrage(state); }

    // The animations behind updatePosition, one per requested state.
    void runInit();
    void runSelect();
    void runStop();
    void runMoveX();
    void runMoveY();
    void runDirectMoveY();
    void runMoveXY();
    void runDirectMoveXY();
    void runMess();
    void runBlink();
    void runReArrage();
    void runEliminate();

    // Seconds from the fill until a tile of this row and column has landed.
    static float initFallTime(int row, int col);

    // --- fields the board reads and writes directly ---------------------
    StarColor color = GREEN;
    StarState state = StarState::NONE;
    eng::Vec2 desPosition;                 // where the tile must end up
    bool selected = false;                 // persisted flag; the board only clears it
    int row = 0;                           // 0 = top row
    int col = 0;                           // 0 = left column
    eng::Sprite* selectOverlay = nullptr;  // child of the tile (owned by the tree)
    // Shown and without its selection overlay, as the resting step leaves it.
    bool isShownAtRest() const {
        return isVisible() && !(selectOverlay && selectOverlay->isVisible());
    }
    float eliminateDelay = 0;  // seconds the tile stays visible after ELIMINATE
    float slideDelay = 0;      // extra wait before a sideways-only slide
    float startDelay = 0;      // wait before any move starts

    // Tag of the level-end blink, which a vanish cuts short.
    static constexpr int kBlinkActionTag = 1701;
    // How much larger the hint's tiles stand with reduced motion.
    static constexpr float kStillHintScale = 1.15f;

    // The point tiles gather at during a reshuffle.
    static constexpr float kGatherX = 240.0f;
    static constexpr float kGatherY = 240.0f;

protected:
    Star() = default;
    bool initWithColor(StarColor c);

private:
    // The hint's endless animation, read from its file once with the tile
    // and restarted each time the hint comes round: the hint starts on an
    // idle screen, where nothing should be allocated. Null when the file
    // holds no action.
    eng::RefPtr<eng::Action> hintAction;
};
