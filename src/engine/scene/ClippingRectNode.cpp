/*
 * Holds an optional clip rectangle and, when the node is drawn, wraps the drawing of its subtree
 * in a scissor made from that rectangle.
 */
#include "engine/scene/ClippingRectNode.h"

#include "engine/render/Renderer.h"

namespace eng {

ClippingRectNode* ClippingRectNode::create() {
    auto* n = new ClippingRectNode();
    if (!n->init()) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

ClippingRectNode* ClippingRectNode::create(const Rect& region) {
    ClippingRectNode* n = create();
    if (n) n->setClippingRegion(region);
    return n;
}

Rect ClippingRectNode::getClippingRegion() const {
    return _hasRegion ? _region : Rect(Vec2::ZERO, getContentSize());
}

void ClippingRectNode::setClippingRegion(const Rect& region) {
    _region = region;
    _hasRegion = true;
}

void ClippingRectNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!renderer || !_enabled || !isVisible()) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
    // Push and pop have to pair up around the visit, or the scissor would stay on for later nodes.
    // Node::visit gets the parent's transform, not world, which already includes this node's own.
    renderer->pushScissor(world.applyToRect(getClippingRegion()));
    Node::visit(renderer, parentTransform);
    renderer->popScissor();
}

}  // namespace eng
