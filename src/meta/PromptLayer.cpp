/*
 * Asks a two-button question over a dark shade: "_btn_ok" starts a new game, "_btn_no" only
 * removes the prompt.
 */
#include "meta/PromptLayer.h"

#include "engine/scene/LayerColor.h"
#include "gex/ExNode.h"
#include "meta/MenuLayer.h"

PromptLayer* PromptLayer::create() {
    return eng::createAutoreleased<PromptLayer>();
}

bool PromptLayer::init() {
    if (!gex::Form::init()) return false;
    uiMap = gex::EditorMgr::sharedEditorMgr()->loadUI(this, "ui/tips.gui");
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, kShadeOpacity)), -1);

    subscribe("_btn_ok", &PromptLayer::Ok);
    subscribe("_btn_no", &PromptLayer::Cancel);
    return true;
}

void PromptLayer::Ok(eng::Ref*) {
    // The prompt does not remove itself here, because beginNewGame goes on to the game scene.
    MenuLayer::beginNewGame();
}

void PromptLayer::Cancel(eng::Ref*) {
    removeFromParentAndCleanup(true);
}
