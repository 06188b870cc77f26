#include "board/BoardMedia.h"

#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "gex/EditorMgr.h"
#include "gex/Motion.h"
#include "gex/Utils.h"

eng::SpriteFrame* BoardMedia::frame(const std::string& name) {
    return gex::safeSpriteFrame(name);
}

eng::Node* BoardMedia::newScoreLabel(const std::string& text) {
    if (eng::Node* l = eng::LabelBMFont::create(text, "fonts/zx.fnt")) return l;
    return eng::Node::create();
}

eng::Node* BoardMedia::newParticle(const std::string& file) {
    // The board's particles (pop sparkles, fireworks) are all decoration.
    if (gex::isMotionReduced()) return nullptr;
    if (eng::ParticleSystem* ps = eng::ParticleSystem::create(file)) {
        // Set before the node is handed out, so the caller only has to add it and need not track
        // when it finishes.
        ps->setAutoRemoveOnFinish(true);
        return ps;
    }
    return nullptr;
}

eng::Action* BoardMedia::readAction(const std::string& file) {
    return gex::EditorMgr::sharedEditorMgr()->readActionFormFile(file);
}

void BoardMedia::loadLayout(eng::Node* parent, const std::string& file) {
    if (parent) gex::EditorMgr::sharedEditorMgr()->loadUI(parent, file);
}
