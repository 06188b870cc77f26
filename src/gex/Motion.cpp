/*
 * Answers whether decorative motion is to be left out, stores the player's choice, and lets popIn
 * use the answer to choose between an animation and the final scale.
 */
#include "gex/Motion.h"

#include "engine/actions/ActionInterval.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Node.h"
#include "engine/storage/SettingsStore.h"

namespace gex {

bool isMotionReduced() {
    // A stored true settles it; a stored false does not overrule the system's request.
    if (eng::SettingsStore::getInstance().getBool(kReduceMotionKey, false)) return true;
    const eng::Platform* platform = eng::Platform::current();
    return platform && platform->prefersReducedMotion();
}

void setMotionReduced(bool on) {
    eng::SettingsStore::getInstance().setBool(kReduceMotionKey, on);
}

void popIn(eng::Node* node, float seconds, float scale) {
    if (!node) return;
    if (isMotionReduced()) {
        node->setScale(scale);
        return;
    }
    // Starts from nothing, so the action has the full range to grow through.
    node->setScale(0.0f);
    node->runAction(eng::ScaleTo::create(seconds, scale));
}

}  // namespace gex
