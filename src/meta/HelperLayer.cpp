/*
 * Shows the help layout over a dark shade and removes itself when "_exit" is clicked.
 */
#include "meta/HelperLayer.h"

#include "data/GAMEDATA.h"
#include "engine/scene/LayerColor.h"
#include "gex/ExNode.h"
#include "gex/ScreenRegistry.h"

GEX_SCREEN(HelperLayer, "ui/help.gui");

HelperLayer* HelperLayer::create() {
    return eng::createAutoreleased<HelperLayer>();
}

bool HelperLayer::init() {
    if (!gex::Form::init()) return false;
    GAMEDATA* data = GAMEDATA::getInstance();
    // The old screen moves to lastScreen before curScreen is overwritten; the other way round both
    // would hold SCREEN_HELP.
    data->lastScreen = data->curScreen;
    data->curScreen = GAMEDATA::SCREEN_HELP;
    uiMap = gex::EditorMgr::sharedEditorMgr()->loadUI(this, "ui/help.gui");
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, kShadeOpacity)), -1);

    subscribe("_exit", &HelperLayer::backToBefore);
    return true;
}

void HelperLayer::backToBefore(eng::Ref*) {
    removeFromParentAndCleanup(true);
}
