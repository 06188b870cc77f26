/*
 * Finds the node that takes a touch by searching the tree under the root, and then sends the later
 * phases to that node. A began phase starts the search, and the taker is stored as the target.
 * Moves go straight to the target and lead to a new search only when it refuses one and its
 * holdType is 0. An end or a cancel releases the target, and a refused end is offered to the other
 * nodes once.
 */
#include "gex/TouchMgr.h"

#include <unordered_set>
#include <vector>

#include "engine/core/Touch.h"
#include "gex/TouchDelegate.h"

namespace gex {

// ---- TouchHandler ------------------------------------------------------------

TouchDelegate* TouchHandler::delegate() const {
    // A cast across to the second base class; it gives null for a plain node, which is how such
    // nodes are told apart throughout.
    return dynamic_cast<TouchDelegate*>(_node);
}

bool TouchHandler::isAble(int flag) const {
    TouchDelegate* d = delegate();
    if (!d) return false;
    switch (flag) {
        case TOUCH_BEGAN:
        case TOUCH_ENDED:
            return d->touchAble;
        case TOUCH_MOVED:
            return d->moveAble;
        default:
            return true;
    }
}

bool TouchHandler::isHit() const {
    eng::Node* parent = _node ? _node->getParent() : nullptr;
    if (!parent || !_touch) return false;
    // The bounding box is in the parent's space, so the touch is converted with the parent and not
    // with the node itself.
    return _node->getBoundingBox().containsPoint(parent->convertTouchToNodeSpace(_touch));
}

bool TouchHandler::isAbleChlids() const {
    TouchDelegate* d = delegate();
    // Plain nodes and delegates that do not clip let the search through to their children.
    if (!d || !d->clipAble) return true;
    eng::Node* parent = _node->getParent();
    if (!parent || !_touch) return false;
    const eng::Rect clip = _node->getNodeToParentTransform().applyToRect(d->clipRect);
    return clip.containsPoint(parent->convertTouchToNodeSpace(_touch));
}

bool TouchHandler::onTouchDeal(int flag) {
    TouchDelegate* d = delegate();
    if (!d) return false;
    switch (flag) {
        case TOUCH_BEGAN:
            // The order matters: the delegate is called only after the flag and the hit test have
            // passed, so its callback may assume the touch lies on the node.
            return d->touchAble && isHit() && d->onTouchBegan(_touch, _event);
        case TOUCH_MOVED:
            return d->moveAble && isHit() && d->onTouchMoved(_touch, _event);
        case TOUCH_ENDED:
            return d->touchAble && isHit() && d->onTouchEnded(_touch, _event);
        default:
            return false;
    }
}

// ---- TouchMgr ----------------------------------------------------------------

TouchMgr::TouchMgr(eng::Node* root) : _root(root) {}

TouchMgr::~TouchMgr() = default;

void TouchMgr::dropTarget() {
    _target.reset();
}

bool TouchMgr::onTouchDeal(int flag, eng::Touch* touch, eng::Event* event) {
    if (!_root) return false;
    // Nodes are held while on the stack: a delegate's answer may run code
    // that removes nodes from the tree.
    std::vector<eng::RefPtr<eng::Node>> stack;
    // Marks parents whose children have been dealt with, so that a parent surfacing a second time
    // is tried itself instead of being expanded again.
    std::unordered_set<eng::Node*> visited;
    stack.emplace_back(_root);

    // An invisible node drops out with its whole subtree. A node with children is kept even if it
    // cannot take the phase, since a descendant might.
    auto pushable = [&](eng::Node* child) {
        if (!child || !child->isVisible()) return false;
        if (child->getChildrenCount() == 0 && !TouchHandler(child, touch, event).isAble(flag))
            return false;
        return true;
    };

    while (!stack.empty()) {
        eng::Node* n = stack.back().get();
        if (n->getChildrenCount() > 0 && visited.insert(n).second) {
            n->sortAllChildren();
            if (TouchHandler(n, touch, event).isAbleChlids()) {
                eng::RefPtr<eng::Node> self = stack.back();
                stack.pop_back();
                // Last in, first out: what is pushed last is tried first, so
                // the front-most (last-drawn) child is asked before the ones
                // behind it, and the node itself between its children of
                // non-negative and negative z-order.
                const std::vector<eng::Node*> children = n->getChildren();
                // Children with z-orders -1, 0 and 1 are pushed as -1, the node, 0, 1 and so tried
                // as 1, 0, the node, -1, each child's subtree being finished before the next one.
                size_t i = 0;
                for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
                    if (pushable(children[i])) stack.emplace_back(children[i]);
                }
                stack.push_back(self);
                for (; i < children.size(); ++i) {
                    if (pushable(children[i])) stack.emplace_back(children[i]);
                }
                continue;
            }
            // Clipped away: the node itself is still tried, its children are not.
        }
        // The current target is passed over, but its children are still searched.
        if (n != _target.get() && TouchHandler(n, touch, event).onTouchDeal(flag)) {
            eng::RefPtr<eng::Node> previous = _target;
            // The target is replaced before the previous one is told, and the local reference
            // keeps that one alive during its callback. A node that takes over on a move gets that
            // move without a began phase first.
            _target = n;
            if (previous) {
                if (auto* d = dynamic_cast<TouchDelegate*>(previous.get()))
                    d->onTouchCancelled(touch, event);
            }
            return true;
        }
        stack.pop_back();
    }
    return false;
}

bool TouchMgr::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    return onTouchDeal(TOUCH_BEGAN, touch, event);
}

void TouchMgr::onTouchMoved(eng::Touch* touch, eng::Event* event) {
    if (!_target) return;
    // Held locally because the callback or the search may replace the stored target.
    eng::RefPtr<eng::Node> target = _target;
    auto* d = dynamic_cast<TouchDelegate*>(target.get());
    if (!d) return;
    // No hit test here: the target keeps getting moves after the finger has left its box. A
    // cleared moveAble counts as a refusal.
    if (d->moveAble && d->onTouchMoved(touch, event)) return;
    if (d->holdType != 0) return;
    // If no other node takes the move, the target stays and is asked again on the next one.
    onTouchDeal(TOUCH_MOVED, touch, event);
}

void TouchMgr::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    if (!_target) return;
    eng::RefPtr<eng::Node> target = _target;
    // Released before any callback runs, so that code called from there already sees no target.
    dropTarget();
    auto* d = dynamic_cast<TouchDelegate*>(target.get());
    if (!d || !d->touchAble) return;
    if (!TouchHandler(target.get(), touch, event).isHit() && d->holdType != 1) {
        d->onTouchCancelled(touch, event);
        return;
    }
    if (!d->onTouchEnded(touch, event)) {
        _target = target;  // skipped by the search: the end goes to someone else
        // If another node takes the end, the search also cancels the node that refused it.
        onTouchDeal(TOUCH_ENDED, touch, event);
        dropTarget();
    }
}

void TouchMgr::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    if (!_target) return;
    eng::RefPtr<eng::Node> target = _target;
    dropTarget();
    // Unlike an end, a cancel is passed on without checking touchAble or the position.
    if (auto* d = dynamic_cast<TouchDelegate*>(target.get())) d->onTouchCancelled(touch, event);
}

}  // namespace gex
