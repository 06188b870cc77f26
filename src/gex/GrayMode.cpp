/*
 * Switches pictures between grey and colour by changing the shader program they draw with.
 * setSubtreeGray walks a node tree and hands each node to setNodeGray, which picks the way that
 * fits its type.
 */
#include "gex/GrayMode.h"

#include <deque>

#include "engine/render/ShaderCache.h"
#include "engine/scene/Sprite.h"

namespace gex {

namespace {
eng::GLProgram* program(bool gray) {
    return eng::ShaderCache::getInstance().getGLProgram(
        gray ? eng::ShaderCache::kPositionTextureColorGray
             : eng::ShaderCache::kPositionTextureColor);
}
}  // namespace

void setSpriteGray(eng::Sprite* sprite, bool on) {
    if (!sprite || getSpriteGray(sprite) == on) return;
    sprite->setGLProgram(program(on));
}

bool getSpriteGray(const eng::Sprite* sprite) {
    if (!sprite) return false;
    eng::GLProgram* gray = program(true);
    // Without the null check, a missing grey program would match a sprite that has none.
    return gray && sprite->getGLProgram() == gray;
}

void setNodeGray(eng::Node* node, bool on) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        setSpriteGray(sprite, on);
    } else if (auto* widget = dynamic_cast<GrayAware*>(node)) {
        widget->setIsGray(on);
    }
}

void setSubtreeGray(eng::Node* node, bool on) {
    if (!node) return;
    // Raw pointers: no node may be destroyed during the walk.
    std::deque<eng::Node*> queue{node};
    while (!queue.empty()) {
        eng::Node* n = queue.front();
        queue.pop_front();
        setNodeGray(n, on);
        for (eng::Node* child : n->getChildren()) queue.push_back(child);
    }
}

}  // namespace gex
