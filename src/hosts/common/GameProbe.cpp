/*
 * Builds a JSON snapshot of the running game by appending to one string, in a fixed order.
 * Counters come from GAMEDATA, the director and the settings store; the shop, menu and game
 * screens are found by searching the running scene by type, and their named nodes are listed with
 * world-space centres. The board comes last, because whether it is settled is known only after the
 * tiles have been walked. A screen that is not in the scene leaves an empty object, so the keys
 * stay the same.
 */
#include "hosts/common/GameProbe.h"

#include <cstdio>
#include <map>
#include <string>

#include "board/Star.h"
#include "board/StarMatrix.h"
#include "data/GAMEDATA.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameLayer.h"
#include "gex/EditorWidget.h"
#include "gex/Motion.h"
#include "meta/BuyItems.h"
#include "meta/MenuLayer.h"

namespace {

// Walks the tree depth first and lets a later match replace an earlier one, so with several nodes
// of type T the last one visited is returned. Null for a null node or when nothing matches.
template <typename T>
T* findInScene(eng::Node* node) {
    if (!node) return nullptr;
    T* found = nullptr;
    if (T* t = dynamic_cast<T*>(node)) found = t;
    for (eng::Node* child : node->getChildren())
        if (T* t = findInScene<T>(child)) found = t;
    return found;
}

// A node counts as shown only if it and its ancestors up to the root are visible, since its own
// flag says nothing about a hidden parent.
bool isShown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

void appendPoint(std::string& out, const eng::Vec2& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.1f,%.1f]", p.x, p.y);
    out += buf;
}

// The centres of a screen's shown named nodes.
void appendButtons(std::string& out, const std::map<std::string, gex::EditorWidget>& ui) {
    bool first = true;
    for (const auto& [name, widget] : ui) {
        eng::Node* n = widget.node;
        if (!n || !isShown(n) || n->getOpacity() == 0) continue;
        eng::Size s = n->getContentSize();
        out += first ? "\"" : ",\"";
        first = false;
        out += name + "\":";
        // The centre is given in the node's own space before conversion: a 100 x 40 node passes
        // (50, 20), wherever its anchor is.
        appendPoint(out, n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
    }
}

}  // namespace

namespace hostkit {

std::string describeGameForTests() {
    std::string out;
    GAMEDATA* gd = GAMEDATA::getInstance();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%llu,\"screen\":%d,\"cur_level\":%d,\"cur_score\":%d,"
                  "\"can_continue\":%s,\"matrix_state\":%d,\"touch_mode\":%d",
                  static_cast<unsigned long long>(eng::Director::getInstance()->getTotalFrames()),
                  static_cast<int>(gd->curScreen), gd->cur_level, gd->cur_score,
                  gd->can_continue ? "true" : "false", gd->matrix_state, gd->touch_mode);
    out = buf;

    eng::SettingsStore& settings = eng::SettingsStore::getInstance();
    std::snprintf(buf, sizeof buf, ",\"hammers\":%d,\"resets\":%d", settings.getInt("newHammerNum"),
                  settings.getInt("newResetNum"));
    out += buf;
    out += gex::isMotionReduced() ? ",\"reduced_motion\":true" : ",\"reduced_motion\":false";

    out += ",\"shop\":{";
    if (BuyItems* shop = findInScene<BuyItems>(scene)) appendButtons(out, shop->getUiMap());
    out += "},\"menu\":{";
    if (MenuLayer* menu = findInScene<MenuLayer>(scene)) appendButtons(out, menu->getUiMap());
    out += "},\"game\":{";
    GameLayer* game = findInScene<GameLayer>(scene);
    if (game) appendButtons(out, game->getUiMap());
    out += "}";

    // The board: whether it waits for the player (up, nothing popping,
    // falling or queued), and each tile's cell, colour and cell centre.
    StarMatrix* board = game ? game->getBoard() : nullptr;
    // Without a game screen there is no board, and settled stays false.
    bool settled = board && board->state == MatrixState::RUNNING &&
                   board->waitSelectQueue.empty() && board->checkWaitQueue.empty();
    out += ",\"cells\":[";
    bool first = true;
    for (int r = 0; r < GAMEDATA::kRows; ++r) {
        for (int c = 0; c < GAMEDATA::kCols; ++c) {
            Star* t = gd->stars[r][c].get();
            // Without a board there is nothing to convert cell positions with, so no tile is
            // listed even if GAMEDATA still holds some.
            if (!t || t->isDeleted() || !board) continue;
            // One tile still moving is enough to make the board unsettled, even when its state and
            // queues look idle.
            if (!t->isStop()) settled = false;
            std::snprintf(buf, sizeof buf, "%s[%d,%d,%d,", first ? "" : ",", r, c,
                          static_cast<int>(t->getStarColor()));
            first = false;
            out += buf;
            // The point is worked out from the row and column, not from the tile's node, so a tile
            // in motion is reported at its cell. An entry reads [row,column,colour,[x,y]].
            appendPoint(out, board->convertToWorldSpace(board->getPositionByIndex(r, c)));
            out += "]";
        }
    }
    out += "],\"settled\":";
    out += settled ? "true" : "false";
    out += "}";
    return out;
}

}  // namespace hostkit
