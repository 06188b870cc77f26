#include "board/BoardMedia.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"

// Labels, particle systems and the layout and action readers arrive from
// their own modules; until one is part of the build, the board uses the
// documented empty result for it.
#if __has_include("engine/scene/LabelBMFont.h")
#include "engine/scene/LabelBMFont.h"
#define BOARD_HAS_LABELS 1
#endif
#if __has_include("engine/scene/ParticleSystem.h")
#include "engine/scene/ParticleSystem.h"
#define BOARD_HAS_PARTICLES 1
#endif
#if __has_include("gex/EditorMgr.h")
#include "gex/EditorMgr.h"
#define BOARD_HAS_ACTION_FILES 1
#endif

eng::SpriteFrame* BoardMedia::frame(const std::string& name) {
    auto& cache = eng::SpriteFrameCache::getInstance();
    if (eng::SpriteFrame* f = cache.getSpriteFrameByName(name)) return f;
    return cache.getSpriteFrameByName("error.png");
}

eng::Node* BoardMedia::newScoreLabel(const std::string& text) {
#ifdef BOARD_HAS_LABELS
    if (eng::Node* l = eng::LabelBMFont::create(text, "fonts/zx.fnt")) return l;
#else
    (void)text;
#endif
    return eng::Node::create();
}

eng::Node* BoardMedia::newParticle(const std::string& file) {
#ifdef BOARD_HAS_PARTICLES
    if (eng::ParticleSystem* ps = eng::ParticleSystem::create(file)) {
        ps->setAutoRemoveOnFinish(true);
        return ps;
    }
#else
    (void)file;
#endif
    return nullptr;
}

eng::Action* BoardMedia::readAction(const std::string& file) {
#ifdef BOARD_HAS_ACTION_FILES
    return gex::EditorMgr::sharedEditorMgr()->readActionFormFile(file);
#else
    (void)file;
    return nullptr;
#endif
}

void BoardMedia::loadLayout(eng::Node* parent, const std::string& file) {
    // The layout loader is not part of the build yet: the display then shows
    // its marker and fireworks without the layout's decoration.
    (void)parent;
    (void)file;
}
