/*
 * Gathers the quads of a tree of sprites that share one texture and hands them to the renderer in
 * a single call. addChild lets in only what accepts approves. A visit while visible empties the
 * quad list, lets collect walk the tree with the world transform passed down, and sends the list
 * if it is not empty. The list is a member, so its storage is reused between visits.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, size_t capacity) {
    // A picture packed into the atlas batches over the whole atlas texture.
    return createWithTexture(TextureCache::getInstance().getRegion(file).texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    auto* b = new SpriteBatchNode();
    if (!b->initWithTexture(texture, capacity)) {
        b->release();
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    if (!texture || !Node::init()) return false;
    _texture = texture;
    // The blend has to match how the texture stores colour: premultiplied pixels blended as plain
    // ones are multiplied by alpha twice, which darkens soft edges.
    _blend = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                              : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _program = ShaderCache::getInstance().getGLProgram(ShaderCache::kPositionTextureColor);
    _quads.reserve(capacity);
    return true;
}

void SpriteBatchNode::setGLProgram(GLProgram* program) {
    if (!program)
        program = ShaderCache::getInstance().getGLProgram(ShaderCache::kPositionTextureColor);
    _program = program;
}

bool SpriteBatchNode::accepts(Node* child) const {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode: only sprites can be added; ignored");
        return false;
    }
    if (sprite->getTexture() != _texture.get()) {
        log("SpriteBatchNode: the sprite's texture is not the batch's; ignored");
        return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int z) {
    if (!child || !accepts(child)) return;
    Node::addChild(child, z);
}

// A hidden node drops its whole subtree, while a fully transparent or zero-sized sprite loses just
// its own quad and its children are still walked.
void SpriteBatchNode::collect(Node* node, const AffineTransform& parentWorld) {
    if (!node->isVisible()) return;
    auto* sprite = dynamic_cast<Sprite*>(node);
    // accepts sees a child only when it is added to the batch itself, so deeper nodes are tested
    // here.
    if (!sprite || sprite->getTexture() != _texture.get()) return;
    const AffineTransform world = node->getNodeToParentTransform().concat(parentWorld);
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    // Quad order is paint order, so this relies on the sort above: with children at z -1, 0 and 2,
    // i stops at 1, the sprite's own quad follows, then the other two.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(children[i], world);
    if (sprite->getDisplayedOpacity() > 0 && sprite->getTextureRect().size.width > 0 &&
        sprite->getTextureRect().size.height > 0) {
        _quads.emplace_back();
        sprite->makeWorldQuad(world, _quads.back());
    }
    for (; i < children.size(); ++i) collect(children[i], world);
}

void SpriteBatchNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
    _quads.clear();
    sortAllChildren();
    for (Node* child : getChildren()) collect(child, world);
    if (renderer && !_quads.empty())
        renderer->drawQuads(_texture.get(), _program.get(), _blend, _quads.data(), _quads.size());
}

}  // namespace eng
