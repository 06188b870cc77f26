/*
 * Fills two read-only dialogs with figures from PlayRecords. Each init loads its layout, puts the
 * shade behind it at z-order -1 and subscribes the close button before it writes any figure. The
 * records are read once per dialog, so an open dialog does not follow later changes.
 */
#include "meta/RecordsLayer.h"

#include "data/PlayRecords.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LayerColor.h"
#include "gex/EditorMgr.h"
#include "gex/ScreenRegistry.h"
#include "gex/Utils.h"

GEX_SCREEN(RanksLayer, "ui/ranks.gui");
GEX_SCREEN(StatsLayer, "ui/stats.gui");

namespace {

void put(const gex::EditorWidget& widget, const std::string& text) {
    // A widget that is not a bitmap-font label is skipped, so a changed layout costs one text and
    // not the whole dialog.
    if (eng::LabelBMFont* label = widget.asLabelBMFont()) label->setString(text);
}

}  // namespace

// ---- RanksLayer --------------------------------------------------------------

RanksLayer* RanksLayer::create() {
    return eng::createAutoreleased<RanksLayer>();
}

bool RanksLayer::init() {
    if (!gex::Form::init()) return false;
    gex::EditorMgr* editor = gex::EditorMgr::sharedEditorMgr();
    uiMap = editor->loadUI(this, "ui/ranks.gui");
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, kShadeOpacity)), -1);
    subscribe("_close", &RanksLayer::close);

    const std::vector<PlayRecords::Run> runs = PlayRecords::bestRuns();
    if (eng::Node* empty = named("_empty")) empty->setVisible(runs.empty());
    eng::Node* list = named("_list");
    // Still a success: without a list the page opens empty and can be closed, since "_close" is
    // already subscribed.
    if (!list) return true;
    int rank = 1;
    for (const PlayRecords::Run& run : runs) {
        // Each row is one load of the row layout into the list, whose
        // container stacks them.
        gex::EditorMgr::WidgetMap rowMap = editor->loadUI(list, "ui/rank_row.gui");
        // Every row uses the same widget names, so each load keeps its own map and uiMap holds
        // only the page's widgets. The rank is the position in the order bestRuns returns, counted
        // from 1; equal scores therefore get different numbers.
        put(rowMap["_rank"], gex::int2str(rank++));
        put(rowMap["_score"], gex::int2str(run.score));
        put(rowMap["_level"], "Level " + gex::int2str(run.level));
        put(rowMap["_date"], run.date);
    }
    return true;
}

void RanksLayer::close(eng::Ref*) {
    removeFromParentAndCleanup(true);
}

// ---- StatsLayer --------------------------------------------------------------

StatsLayer* StatsLayer::create() {
    return eng::createAutoreleased<StatsLayer>();
}

bool StatsLayer::init() {
    if (!gex::Form::init()) return false;
    uiMap = gex::EditorMgr::sharedEditorMgr()->loadUI(this, "ui/stats.gui");
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, kShadeOpacity)), -1);
    subscribe("_close", &StatsLayer::close);

    // One snapshot feeds all six labels, so the figures belong to the same moment.
    const PlayRecords::Stats s = PlayRecords::stats();
    setLabel("_games", gex::int2str(s.gamesPlayed));
    setLabel("_bestLevel", gex::int2str(s.bestLevel));
    setLabel("_bestScore", gex::int2str(s.bestScore));
    setLabel("_largestGroup", gex::int2str(s.largestGroup));
    setLabel("_tilesPopped", gex::int2str(s.tilesPopped));
    setLabel("_toolsUsed", gex::int2str(s.toolsUsed));
    return true;
}

void StatsLayer::close(eng::Ref*) {
    removeFromParentAndCleanup(true);
}
