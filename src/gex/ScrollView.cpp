/*
 * Scrolls and zooms a container node inside a clipped view. The container's position is the
 * content offset, and drags, glides and zooms change it through setContentOffset, while timed
 * moves run an action on the container. One finger drags and two fingers pinch; when a drag ends,
 * the last step becomes the starting speed of a glide, and relocateContainer then brings the
 * content back within its bounds. Touches come in through an adapter registered with the engine's
 * dispatcher or by direct calls to the touch methods, and both ways share the same touch list and
 * flags.
 */
#include "gex/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"
#include "gex/SortNode.h"

namespace gex {

namespace {

// Marks the container's offset move, so that stopOffsetAnimation can end it without touching other
// actions.
constexpr int kOffsetActionTag = 0x5c0011;
const char* const kDecelerateKey = "gex.scroll.decelerate";
const char* const kZoomKey = "gex.scroll.zoom";

// A SortNode arranges lazily; the view needs its size now.
void settle(eng::Node* container) {
    if (auto* sort = dynamic_cast<SortNode*>(container); sort && sort->isDirty())
        sort->updateView();
}

}  // namespace

// The engine's dispatch hands phases to a TouchListener, whose moved phase
// returns nothing; this adapter feeds them to the view's TouchDelegate side.
class ScrollView::EngineListener : public eng::TouchListener {
public:
    explicit EngineListener(ScrollView& view) : _view(view) {}
    bool onTouchBegan(eng::Touch* t, eng::Event* e) override { return _view.onTouchBegan(t, e); }
    void onTouchMoved(eng::Touch* t, eng::Event* e) override { _view.onTouchMoved(t, e); }
    void onTouchEnded(eng::Touch* t, eng::Event* e) override { _view.onTouchEnded(t, e); }
    void onTouchCancelled(eng::Touch* t, eng::Event* e) override { _view.onTouchCancelled(t, e); }

private:
    ScrollView& _view;
};

ScrollView::ScrollView() {
    moveAble = true;
    touchAble = true;
    clipAble = true;
    holdType = 1;
}

ScrollView::~ScrollView() {
    // The dispatcher is given a plain pointer to the adapter, so the adapter has to be taken off
    // before it is destroyed with the view.
    setTouchEnabled(false);
}

ScrollView* ScrollView::create() {
    return create(eng::Size(), nullptr);
}

ScrollView* ScrollView::create(const eng::Size& viewSize, eng::Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const eng::Size& viewSize, eng::Node* container) {
    if (!eng::ClippingRectNode::init()) return false;
    setTouchEnabled(false);
    setContainer(container ? container : eng::Node::create());
    if (!_container) return false;
    setViewSize(viewSize);
    return true;
}

void ScrollView::setViewSize(const eng::Size& size) {
    _viewSize = size;
    setContentSize(size);
    setClippingRegion(eng::Rect(eng::Vec2::ZERO, size));
    clipRect = eng::Rect(eng::Vec2::ZERO, size);
}

void ScrollView::setContainer(eng::Node* container) {
    if (!container || container == _container.get()) return;
    if (_container) eng::Node::removeChild(_container.get(), true);
    // Stored before the call below, because addChild recognises the container by this field and
    // would otherwise not attach it to the view itself.
    _container = container;
    addChild(container, 0);
}

// Children other than the container are passed on to it, so they scroll and zoom with the content.
// While there is no container, such a child is not added.
void ScrollView::addChild(eng::Node* child, int z) {
    if (!child) return;
    if (child == _container.get()) {
        // With its anchor at the lower left corner, the container's position equals the content
        // offset, which the bounds below rely on.
        child->setIgnoreAnchorPointForPosition(false);
        child->setAnchorPoint(eng::Vec2::ZERO);
        eng::ClippingRectNode::addChild(child, z);
    } else if (_container) {
        _container->addChild(child, z);
    }
}

// Attaches a child to the view itself, so it stays in place while the content scrolls.
void ScrollView::addOwnChild(eng::Node* child, int z) {
    if (child) eng::ClippingRectNode::addChild(child, z);
}

eng::Size ScrollView::getContainerSize() const {
    if (!_container) return eng::Size();
    // A pending arrangement could still change the size, so it is done before measuring.
    settle(_container.get());
    const eng::Size s = _container->getContentSize();
    return eng::Size(s.width * _container->getScaleX(), s.height * _container->getScaleY());
}

eng::Vec2 ScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : eng::Vec2::ZERO;
}

eng::Vec2 ScrollView::minContainerOffset() const {
    const eng::Size s = getContainerSize();
    // The offset at which the content's top right corner meets the view's. A view 300 high over
    // content 1000 high gives -700; content 200 high gives +100.
    return eng::Vec2(_viewSize.width - s.width, _viewSize.height - s.height);
}

eng::Vec2 ScrollView::maxContainerOffset() const {
    return eng::Vec2::ZERO;
}

// The lower bound is applied last and so wins when the content is smaller than the view: at
// heights 300 and 200 the bounds are 100 and 0, and each offset becomes 100, which puts the
// content at the top. The axis that does not scroll is left as it is.
eng::Vec2 ScrollView::clampedOffset(eng::Vec2 offset) const {
    const eng::Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    if (_direction != SCROLL_VERTICAL) offset.x = std::max(std::min(offset.x, hi.x), lo.x);
    if (_direction != SCROLL_HORIZONTAL) offset.y = std::max(std::min(offset.y, hi.y), lo.y);
    return offset;
}

void ScrollView::setContentOffset(eng::Vec2 offset, bool animated) {
    if (!_container) return;
    // Tells onEnter that the content has been placed, so it does not jump to the start.
    _offsetSet = true;
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopOffsetAnimation();
    // With bounce on, the offset may go past the bounds; relocateContainer brings it back later.
    if (!_bounceable) offset = clampedOffset(offset);
    _container->setPosition(offset);
    onContentMoved();
}

void ScrollView::setContentOffsetInDuration(eng::Vec2 offset, float seconds) {
    animateOffset(offset, seconds, nullptr);
}

void ScrollView::animateOffset(eng::Vec2 offset, float seconds, std::function<void()> done) {
    if (!_container) return;
    _offsetSet = true;
    stopOffsetAnimation();
    if (!_bounceable) offset = clampedOffset(offset);
    // Runs once when the move is over. The tag below covers the whole sequence, so a move that is
    // stopped early calls neither onContentMoved nor done.
    auto* finish = eng::CallFunc::create([this, done]() {
        onContentMoved();
        if (done) done();
    });
    eng::Action* move = eng::Sequence::create(eng::MoveTo::create(seconds, offset), finish);
    move->setTag(kOffsetActionTag);
    _container->runAction(move);
}

void ScrollView::stopOffsetAnimation() {
    if (_container) _container->stopActionByTag(kOffsetActionTag);
}

void ScrollView::scrollToStart() {
    const eng::Size s = getContainerSize();
    // y grows upwards, so the top of the content shows at the lowest offset: -700 for a view 300
    // high over content 1000 high.
    setContentOffset(eng::Vec2(0, _viewSize.height - s.height));
}

float ScrollView::getZoomScale() const {
    return _container ? _container->getScale() : 1.0f;
}

void ScrollView::setZoomLimits(float minScale, float maxScale) {
    _minScale = minScale;
    // Limits given in the wrong order collapse to the first: 2 and 1 both become 2.
    _maxScale = std::max(minScale, maxScale);
}

void ScrollView::applyZoom(float scale) {
    if (!_container) return;
    scale = std::max(_minScale, std::min(_maxScale, scale));
    const float old = _container->getScale();
    // Written so that a NaN scale is turned away as well as zero, before the division by it.
    if (scale == old || !(old > 0)) return;
    // Keep the content point under the view's centre where it is.
    const eng::Vec2 centre(_viewSize.width / 2, _viewSize.height / 2);
    const eng::Vec2 offset = getContentOffset();
    // With the centre at 100, an offset of -50 and scale 1, the content point is 150. At scale 2
    // the offset becomes 100 - 300 = -200, and 150 × 2 - 200 is 100 again.
    const eng::Vec2 under = (centre - offset) * (1.0f / old);
    _container->setScale(scale);
    setContentOffset(centre - under * scale);
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (animated) {
        setZoomScaleInDuration(scale, kBounceDuration);
    } else {
        // A timed zoom still running would overwrite the new scale on its next step.
        unschedule(kZoomKey);
        applyZoom(scale);
    }
}

void ScrollView::setZoomScaleInDuration(float scale, float seconds) {
    unschedule(kZoomKey);
    // Zero, negative and NaN times apply the scale at once, which keeps the division below valid.
    if (!(seconds > 0)) {
        applyZoom(scale);
        return;
    }
    const float from = getZoomScale();
    // Shared, because the callback's own captures are constant and a copy of the callback has to
    // count on the same time.
    auto elapsed = std::make_shared<float>(0.0f);
    schedule(
        [this, from, scale, seconds, elapsed](float dt) {
            *elapsed += dt;
            // Capped at 1 so that a long frame does not overshoot: going from 1 to 2 in 0.5 s,
            // frames of 0.3 s give 1.6 and then 2.
            const float t = std::min(1.0f, *elapsed / seconds);
            applyZoom(from + (scale - from) * t);
            if (t >= 1.0f) unschedule(kZoomKey);
        },
        0, kZoomKey);
}

bool ScrollView::isNodeVisible(eng::Node* node) const {
    if (!node) return false;
    const eng::Rect view(eng::Vec2::ZERO, _viewSize);
    // Goes through world space, so the node can sit at any depth and need not be a child of this
    // view.
    const eng::AffineTransform toView =
        node->getNodeToWorldTransform().concat(getWorldToNodeTransform());
    const eng::Rect box = toView.applyToRect(eng::Rect(eng::Vec2::ZERO, node->getContentSize()));
    return view.intersectsRect(box);
}

eng::Rect ScrollView::getViewRect() const {
    return getNodeToWorldTransform().applyToRect(eng::Rect(eng::Vec2::ZERO, _viewSize));
}

void ScrollView::pauseContainer() {
    if (_container) _container->pause();
}

void ScrollView::resumeContainer() {
    if (_container) _container->resume();
}

// ---- engine registration -------------------------------------------------------

void ScrollView::setTouchEnabled(bool on, int priority) {
    auto* dispatcher = eng::Director::getInstance()->getTouchDispatcher();
    // Removing first lets a second call change the priority without registering the adapter twice.
    if (_engineListener && dispatcher) dispatcher->removeListener(_engineListener.get());
    if (!on) {
        _engineListener.reset();
        // Touches in progress are forgotten, since their end will not arrive through the removed
        // adapter.
        _touches.clear();
        _dragging = false;
        _touchMoved = false;
        return;
    }
    _enginePriority = priority;
    if (!_engineListener) _engineListener = std::make_unique<EngineListener>(*this);
    // Outside a running scene the adapter is just kept; onEnter registers it.
    if (isRunning() && dispatcher)
        dispatcher->addListener(_engineListener.get(), _enginePriority, false);
}

void ScrollView::onEnter() {
    eng::ClippingRectNode::onEnter();
    // A view built from a layout gets its content after it was made; show
    // the start of it unless someone placed it already.
    if (!_offsetSet) scrollToStart();
    auto* dispatcher = eng::Director::getInstance()->getTouchDispatcher();
    if (_engineListener && dispatcher)
        dispatcher->addListener(_engineListener.get(), _enginePriority, false);
}

void ScrollView::onExit() {
    auto* dispatcher = eng::Director::getInstance()->getTouchDispatcher();
    if (_engineListener && dispatcher) dispatcher->removeListener(_engineListener.get());
    stopDeceleration();
    eng::ClippingRectNode::onExit();
}

// ---- touches -------------------------------------------------------------------

bool ScrollView::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Set even when beginTouch refuses the touch, so later moves of it are not mistaken for a drag
    // taken over from elsewhere. moveTouch ignores a touch that is not in the list.
    _beganSeen = true;
    return beginTouch(touch);
}

bool ScrollView::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!_beganSeen) {
        // Taken over from a button: the drag starts here.
        _beganSeen = true;
        beginTouch(touch);
    }
    moveTouch(touch);
    return true;
}

bool ScrollView::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // An end with no begin or move before it has nothing to finish.
    if (_beganSeen) {
        _beganSeen = false;
        endTouch(touch);
    }
    return true;
}

bool ScrollView::onTouchCancelled(eng::Touch* touch, eng::Event*) {
    _beganSeen = false;
    cancelTouch(touch);
    return true;
}

bool ScrollView::isShownOnScreen() const {
    // A hidden ancestor hides the view too, so the whole chain is checked.
    for (const eng::Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

eng::Vec2 ScrollView::touchPointInView(eng::Touch* touch) const {
    return convertTouchToNodeSpace(touch);
}

bool ScrollView::beginTouch(eng::Touch* touch) {
    if (!touch || !isShownOnScreen() || !_container) return false;
    // Two fingers at most, and a second one cannot join once the first has scrolled. After a
    // pinch, new touches are refused until both fingers are up.
    if (_touches.size() >= 2 || _touchMoved) return false;
    if (std::find(_touches.begin(), _touches.end(), touch) != _touches.end()) return false;
    const eng::Vec2 p = touchPointInView(touch);
    if (!eng::Rect(eng::Vec2::ZERO, _viewSize).containsPoint(p)) return false;

    _touches.emplace_back(touch);
    if (_touches.size() == 1) {
        _touchPoint = p;
        _touchMoved = false;
        _dragging = true;
        _scrollDistance = eng::Vec2::ZERO;
        _touchLength = 0;
        // A finger put down catches the content: both a glide and a timed move stop where they
        // are.
        stopDeceleration();
        stopOffsetAnimation();
    } else {
        const eng::Vec2 a = touchPointInView(_touches[0].get());
        const eng::Vec2 b = touchPointInView(_touches[1].get());
        // The second finger turns the drag into a pinch, with the present distance between the
        // fingers as the reference for zooming.
        _touchPoint = (a + b) * 0.5f;
        _touchLength = a.distance(b);
        _dragging = false;
    }
    return true;
}

void ScrollView::moveTouch(eng::Touch* touch) {
    if (!isShownOnScreen() || !_container) return;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) return;
    if (_touches.size() == 1 && _dragging) {
        const eng::Vec2 p = touchPointInView(touch);
        eng::Vec2 delta = p - _touchPoint;
        // The start point is not moved while below the threshold, so slow small steps add up until
        // the drag begins. After that, each step counts.
        if (!_touchMoved && delta.length() < kMoveThreshold) return;
        if (_direction == SCROLL_VERTICAL) delta.x = 0;
        if (_direction == SCROLL_HORIZONTAL) delta.y = 0;
        _touchPoint = p;
        _touchMoved = true;
        // Just the latest step is kept; it is the speed the glide starts with.
        _scrollDistance = delta;
        eng::Vec2 offset = getContentOffset() + delta;
        setContentOffset(offset);
    } else if (_touches.size() == 2 && !_dragging) {
        const eng::Vec2 a = touchPointInView(_touches[0].get());
        const eng::Vec2 b = touchPointInView(_touches[1].get());
        const float length = a.distance(b);
        // The scale follows the ratio of finger distances: from 100 to 150 apart, scale 1 becomes
        // 1.5, within the zoom limits. Fingers on the same spot give no ratio, so that step just
        // records the distance.
        if (_touchLength > 0) setZoomScale(getZoomScale() * length / _touchLength);
        _touchLength = length;
        _touchMoved = true;
    }
}

void ScrollView::forgetTouch(eng::Touch* touch) {
    _touches.erase(std::remove(_touches.begin(), _touches.end(), touch), _touches.end());
    // The flags last until the last finger is up, so the finger left over from a pinch does not
    // start to scroll.
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::endTouch(eng::Touch* touch) {
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) return;
    // Checked before forgetTouch, which clears the list and the moved flag. Lifting one of two
    // fingers does neither of these steps.
    if (_touches.size() == 1 && _touchMoved) {
        startDeceleration();
    } else if (_touches.size() == 1) {
        // A tap may have stopped a bounce halfway, so the content is sent back within its bounds
        // here.
        relocateContainer(true);
    }
    forgetTouch(touch);
}

void ScrollView::cancelTouch(eng::Touch* touch) {
    forgetTouch(touch);
    // A cancelled drag does not glide; it goes straight back within the bounds.
    if (_touches.empty()) relocateContainer(true);
}

// ---- glide and bounce ------------------------------------------------------------

void ScrollView::startDeceleration() {
    _decelerating = true;
    schedule([this](float dt) { decelerate(dt); }, 0, kDecelerateKey);
}

void ScrollView::stopDeceleration() {
    _decelerating = false;
    unschedule(kDecelerateKey);
}

void ScrollView::decelerate(float dt) {
    // A new drag takes over from the glide.
    if (_dragging || !_container) {
        stopDeceleration();
        return;
    }
    // The speed is measured per 1/60 s; other frame times keep the same curve.
    const float frames = dt * 60.0f;
    // A frame of 1/30 s counts as 2, so the slowing factor is applied twice and the step below is
    // doubled.
    _scrollDistance = _scrollDistance * std::pow(kDecelerationPerFrame, frames);
    eng::Vec2 offset = getContentOffset() + _scrollDistance * frames;
    const eng::Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    setContentOffset(offset);
    // Read back because setContentOffset limits the offset when bounce is off.
    offset = getContentOffset();
    // Far beyond the bounds the glide ends early: the bounce takes over.
    const float marginX = _viewSize.width / 3, marginY = _viewSize.height / 3;
    const bool beyond = offset.x > hi.x + marginX || offset.x < lo.x - marginX ||
                        offset.y > hi.y + marginY || offset.y < lo.y - marginY;
    if (beyond || (std::fabs(_scrollDistance.x) <= kStopSpeed &&
                   std::fabs(_scrollDistance.y) <= kStopSpeed)) {
        // The glide has to stop first: its next step would call setContentOffset, which ends the
        // move that relocateContainer starts.
        stopDeceleration();
        relocateContainer(true);
    }
}

void ScrollView::relocateContainer(bool animated) {
    const eng::Vec2 now = getContentOffset();
    const eng::Vec2 target = clampedOffset(now);
    // Content already within its bounds starts no move and sends no notice.
    if (target.x == now.x && target.y == now.y) return;
    setContentOffset(target, animated);
}

}  // namespace gex
