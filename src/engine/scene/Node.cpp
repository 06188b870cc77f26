/*
 * Keeps a tree of reference-counted nodes and carries enter and exit calls, transforms, displayed
 * colours and the drawing walk down through it. A parent holds a reference to each child, while
 * the child's pointer back is plain and is cleared whenever the link ends. Geometry setters only
 * mark the cached transform stale, and z-order changes only mark the child list unsorted; both are
 * rebuilt when next needed. Colour and opacity are instead pushed down at once. Actions and
 * schedules live in the director's managers under the node's address, and _paused decides whether
 * new ones start held.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

namespace eng {

namespace {
// Arrival stamps are global so that a node re-added anywhere counts as newest.
uint64_t g_arrival = 0;

// Multiplies two 0-255 fractions; adding 127 rounds to the nearest value. 128 and 127 give 16383 /
// 255 = 64, where plain division would give 63. A factor of 255 returns the other value unchanged,
// so white and full opacity are neutral.
uint8_t scale255(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}
}  // namespace

Node::Node()
    : _scheduler(Director::getInstance()->getScheduler()),
      _actionManager(Director::getInstance()->getActionManager()) {}

Node::~Node() {
    // Children cannot be running here: a running parent holds us.
    for (Node* child : _children) {
        // Other owners may keep the child alive after this, so its pointer to the dying parent
        // must be cleared.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // Both managers know this node by its address, so their entries must go before the memory
    // does.
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// ---- children ---------------------------------------------------------------

void Node::addChild(Node* child) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    // Every overload ends in the (child, z) one, which is virtual, so a subclass that overrides it
    // sees these adds too.
    addChild(child, child->_localZOrder);
}

void Node::addChild(Node* child, int z, int tag) {
    addChild(child, z);
    // A child refused because it belongs to another parent keeps its tag. In a running parent the
    // tag is set after the child's enter call-backs, which still see the old one.
    if (child && child->_parent == this) child->_tag = tag;
}

void Node::addChild(Node* child, int z, const std::string& name) {
    addChild(child, z);
    if (child && child->_parent == this) child->_name = name;
}

void Node::addChild(Node* child, int z) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->_parent) {
        log("Node::addChild: the child already has a parent; ignored");
        return;
    }
    // Starts at this node, so adding a node to itself is caught as well. A loop in the tree would
    // make the recursive walks endless and leave the nodes holding each other alive.
    for (const Node* p = this; p; p = p->_parent) {
        if (p == child) {
            log("Node::addChild: a node cannot be added below itself; ignored");
            return;
        }
    }
    // Link first, then pass the colours down, then enter: the child's onEnter can already rely on
    // its parent and displayed colour. When this node is not running, the child enters later
    // through this node's own onEnter.
    insertChild(child, z);
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    _children.push_back(child);
    child->_parent = this;
    child->_localZOrder = z;
    // Stamps are unique, so no two siblings compare equal and the unstable std::sort still gives
    // one fixed order.
    child->_orderOfArrival = ++g_arrival;
    _childrenSorted = false;
}

// "First" follows the current list order, which can change when the children are sorted, so
// duplicate tags may give a different child later.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Unnamed nodes carry an empty name, so without this test the first of them would match.
    if (name.empty()) return nullptr;
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// index must be valid on entry; it is not used again once the call-backs have run. The exit calls
// come before cleanup and unlinking, so the child still sees its parent during them.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = _children[index];
    // Keep the child alive through its exit call-backs, which may drop other
    // references to it.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The call-backs may have changed our children; find it again.
    auto it = std::find(_children.begin(), _children.end(), child);
    // A call-back may have removed the child already; then the parent's reference is gone and only
    // the one taken above is left to drop.
    if (it != _children.end() && child->_parent == this) {
        _children.erase(it);
        child->_parent = nullptr;
        child->release();
    }
    // This can destroy the child, so a caller without its own reference must not use it
    // afterwards.
    child->release();
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Taking the whole list first lets call-backs add children without disturbing the loop; those
    // new children stay. The references move with the list and are released one by one below.
    std::vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->_parent = nullptr;
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be destroyed by the time the call
    // returns.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = z;
    // The new stamp puts the child behind siblings already at z in the list, so it draws after
    // them.
    child->_orderOfArrival = ++g_arrival;
    _childrenSorted = false;
}

void Node::setLocalZOrder(int z) {
    // Same z: keep the place among equals (re-ordering counts as a new arrival).
    if (z == _localZOrder) return;
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

void Node::sortAllChildren() {
    if (_childrenSorted) return;
    auto before = [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    };
    // Children added in front of the rest (a pop's hundreds of sparks) leave
    // the list in order already: checking it is cheaper than sorting it.
    if (!std::is_sorted(_children.begin(), _children.end(), before))
        std::sort(_children.begin(), _children.end(), before);
    _childrenSorted = true;
}

// ---- geometry ---------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    _position = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // An anchor of (0.5, 0.5) on a 200 by 100 node gives (100, 50).
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    markTransformDirty();
}

void Node::setScale(float s) {
    // Writes both fields directly, so overrides of setScaleX and setScaleY are not called here;
    // the two-argument form does go through them.
    _scaleX = _scaleY = s;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    _scaleX = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    _scaleY = sy;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// ---- transforms -------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    // The result is cached, so any change to position, anchor, size, scale or rotation must call
    // markTransformDirty or this keeps returning the old matrix.
    if (!_transformDirty) return _transform;
    // p' = translate(position) · rotate · scale · translate(-anchor) · p;
    // rotation is clockwise in degrees.
    float c = 1, s = 0;
    if (_rotation != 0) {
        float r = _rotation * 3.14159265358979f / 180.0f;
        c = std::cos(r);
        s = std::sin(r);
    }
    AffineTransform t;
    // With y pointing up, a rotation of 90 gives a = 0 and b = -1, so a point one unit right of
    // the anchor lands one unit below it.
    t.a = c * _scaleX;
    t.b = -s * _scaleX;
    t.c = s * _scaleY;
    t.d = c * _scaleY;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = _position;
    // Adding the unscaled anchor puts the bottom-left corner on the position at scale 1 without
    // rotation, while scaling and rotation still turn about the anchor.
    if (_ignoreAnchorPointForPosition) origin += anchor;
    // Chosen so that the anchor lands exactly on origin. With position x 100, anchor x 50 and
    // scale 2, tx is 100 - 2 * 50 = 0, and the anchor maps to 2 * 50 + 0 = 100.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The order matters: the node's own transform applies first, then each ancestor's up to the
    // root. The product is not cached, so every call walks the whole chain.
    for (const Node* p = _parent; p; p = p->_parent) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    if (!touch) return Vec2::ZERO;
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    // Covers this node's own content size only; children that reach outside it are not included.
    return getNodeToParentTransform().applyToRect(Rect(Vec2::ZERO, _contentSize));
}

// ---- lifecycle --------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so that a child added by a call-back enters at once through
    // addChild.
    _running = true;
    resume();
    // Enter in drawing order so that, among equal touch priorities, the
    // front-most layer registers last and is asked first. The snapshot holds
    // references because a child's enter may remove its siblings.
    sortAllChildren();
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) {
        // Skips a child that a sibling's enter has removed, and one that already entered because
        // it was added during this loop.
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // The snapshot keeps each child alive while call-backs change the list; the parent test then
    // skips those removed meanwhile.
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by an exit call-back is not entered into
    // a scene that is being left.
    _running = false;
    sortAllChildren();
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this && child->_running) child->onExit();
    }
}

// Works down the whole subtree but unlinks nothing: the children stay attached and can be given
// new actions and schedules.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) child->cleanup();
}

// ---- actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Passing _paused makes an action started before the node enters wait for the resume in
    // onEnter.
    _actionManager->addAction(action, this, _paused);
    return action;
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->getTarget() == this) _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

void Node::pause() {
    // The flag holds work added later, while the two manager calls hold what is already there;
    // both are needed.
    _paused = true;
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
}

void Node::resume() {
    _paused = false;
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
}

// ---- schedules --------------------------------------------------------------

// Scheduled calls hold the node for their duration: a node whose update
// removes it from its last owner still finishes that update on a live object.
void Node::scheduleUpdateWithPriority(int priority) {
    // The closure keeps a plain pointer, because a stored reference would keep the node alive for
    // as long as it is scheduled. The destructor removes the entry, so the pointer does not
    // outlive the node. The quiet time is passed as a function, so an override can change its
    // answer over time.
    _scheduler->scheduleUpdate(
        [this](float dt) {
            RefPtr<Node> keep(this);
            update(dt);
        },
        this, priority, _paused, [this] { return getUpdateQuietTime(); });
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    // Calling an empty std::function throws, so an empty callback is refused before it reaches the
    // scheduler.
    if (!callback) return;
    _scheduler->schedule(
        [this, callback = std::move(callback)](float dt) {
            RefPtr<Node> keep(this);
            callback(dt);
        },
        this, interval, repeat, delay, _paused, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat of 0 means no runs after the first, so the interval of 0 plays no part.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

// ---- colour -----------------------------------------------------------------

Color3B Node::parentCascadeColor() const {
    // White leaves a colour unchanged in scale255, so a root or a child of a non-cascading parent
    // shows its own colour.
    return (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::WHITE;
}

uint8_t Node::parentCascadeOpacity() const {
    return (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    // The displayed value is worked out afresh from the real one, so repeated changes do not pile
    // up rounding. A red of 200 under a cascading parent's 128 shows as 100.
    updateDisplayedColor(parentCascadeColor());
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    updateDisplayedOpacity(parentCascadeOpacity());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor =
        Color3B(scale255(_realColor.r, parentColor.r), scale255(_realColor.g, parentColor.g),
                scale255(_realColor.b, parentColor.b));
    onDisplayedColorChanged();
    if (_cascadeColor) {
        // Passes the displayed colour, not the real one, so tints multiply down the tree. The hook
        // above has already run, so a parent is told of the change before its children.
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Three nested nodes of opacity 128, with cascading on in the upper two, show 128, 64 and 32.
    _displayedOpacity = scale255(_realOpacity, parentOpacity);
    onDisplayedColorChanged();
    if (_cascadeOpacity) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeColorEnabled(bool on) {
    if (_cascadeColor == on) return;
    _cascadeColor = on;
    // Switching off passes white, which returns the children to their own colours; a child that
    // cascades hands its new colour further down.
    const Color3B passed = on ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children) child->updateDisplayedColor(passed);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (_cascadeOpacity == on) return;
    _cascadeOpacity = on;
    // 255 is the neutral factor here, so switching off gives the children back their own opacity.
    const uint8_t passed = on ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(passed);
}

// ---- walk and draw ----------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // Returns before the children, so a visible child of a hidden node is not drawn either.
    if (!_visible) return;
    // The node's own transform comes first and the parent's second, as in getNodeToWorldTransform,
    // but the parent's product is passed in instead of being rebuilt at each level.
    const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
    if (_children.empty()) {
        if (renderer) draw(renderer, world);
        return;
    }
    sortAllChildren();
    size_t i = 0;
    // Relies on the sort above: the loop stops at the first child with z 0 or more, and the last
    // loop goes on from there. Children at -1, 0 and 3 give the order -1, this node, 0, 3.
    // Indexing with a fresh size check keeps the loop within bounds if a visit changes the list.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, world);
    if (renderer) draw(renderer, world);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world);
}

void Node::draw(Renderer*, const AffineTransform&) {}

}  // namespace eng
