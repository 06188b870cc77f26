#pragma once
// A scroll view: a clipped window of viewSize onto a larger container that
// the finger drags along the allowed axes, that keeps gliding after a
// flick (deceleration) and that springs back when let go beyond its
// content (bounce). Two fingers zoom the container between the zoom limits.
//
// The view takes its touches from the screen's touch manager as a
// TouchDelegate: it holds a touch to its end (holdType 1), so a drag that
// starts on a button inside it is taken over from the button (which then
// reports no click), and its clipRect is the view rectangle, so content
// scrolled out of sight gets no touches.
//
// The node's own content size is the view size (what it covers on screen);
// the container's size is the scrollable extent. Children added to the
// view go into the container.
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/ClippingRectNode.h"
#include "gex/TouchDelegate.h"

namespace eng {
class Touch;
class Event;
}  // namespace eng

namespace gex {

// Axes a scroll view moves along.
enum ScrollViewDirection {
    SCROLL_HORIZONTAL = 0,
    SCROLL_VERTICAL = 1,
    SCROLL_BOTH = 2,
};

class ScrollView : public eng::ClippingRectNode, public TouchDelegate {
public:
    // Seconds an animated offset change or a bounce back takes.
    static constexpr float kBounceDuration = 0.15f;
    // Share of the glide speed kept per 1/60 s after the finger lets go.
    static constexpr float kDecelerationPerFrame = 0.95f;
    // Below this speed (points per 1/60 s) the glide stops.
    static constexpr float kStopSpeed = 0.5f;
    // A finger must move this far (points) before the content follows it.
    static constexpr float kMoveThreshold = 7.0f;

    ScrollView();
    ~ScrollView() override;

    // A view of size zero on a new plain container.
    static ScrollView* create();
    // A view of viewSize on container (a new plain node when null).
    static ScrollView* create(const eng::Size& viewSize, eng::Node* container = nullptr);
    bool initWithViewSize(const eng::Size& viewSize, eng::Node* container);

    const eng::Size& getViewSize() const { return _viewSize; }
    // Sets the view (and node) size, the clip region and the touch clipRect.
    virtual void setViewSize(const eng::Size& size);
    eng::Node* getContainer() const { return _container.get(); }
    // Replaces the container (children stay with the old one).
    void setContainer(eng::Node* container);
    // The scrollable extent: the container's size times the zoom.
    eng::Size getContainerSize() const;

    ScrollViewDirection getDirection() const { return _direction; }
    virtual void setDirection(ScrollViewDirection d) { _direction = d; }
    bool isBounceable() const { return _bounceable; }
    // Off: the content never goes beyond its bounds.
    void setBounceable(bool on) { _bounceable = on; }
    bool isClippingToBounds() const { return isClippingEnabled(); }
    void setClippingToBounds(bool on) { setClippingEnabled(on); }

    // The container's position inside the view.
    eng::Vec2 getContentOffset() const;
    // Moves the container; animated takes kBounceDuration. Without bounce
    // the offset is kept within the bounds.
    void setContentOffset(eng::Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(eng::Vec2 offset, float seconds);
    // Lowest and highest container position that keeps the view covered.
    // When the content is smaller than the view the lowest wins, which puts
    // short content at the view's top (and left).
    eng::Vec2 minContainerOffset() const;
    eng::Vec2 maxContainerOffset() const;
    // Shows the start of the content: its top-left corner at the view's.
    virtual void scrollToStart();

    float getZoomScale() const;
    // Scales the container about the view's centre, within the zoom limits.
    void setZoomScale(float scale, bool animated = false);
    void setZoomScaleInDuration(float scale, float seconds);
    float getMinScale() const { return _minScale; }
    float getMaxScale() const { return _maxScale; }
    // Zoom limits; a minimum above the maximum is raised to it.
    void setZoomLimits(float minScale, float maxScale);

    // Whether any part of node (a descendant) lies inside the view.
    bool isNodeVisible(eng::Node* node) const;
    // The view rectangle in world space.
    eng::Rect getViewRect() const;
    // Holds / resumes the container's actions and schedules.
    void pauseContainer();
    void resumeContainer();

    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isDecelerating() const { return _decelerating; }

    // Registers the view with the engine's touch dispatch (at priority,
    // without swallowing) while it runs. Off after init: the screens' touch
    // managers feed it. Turning it off also forgets the active touches.
    void setTouchEnabled(bool on, int priority = 0);

    // Children go into the container; the container itself goes into the view.
    using eng::Node::addChild;
    void addChild(eng::Node* child, int z) override;

    // TouchDelegate: fed by the screen's touch manager.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    bool onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    bool onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

    void onEnter() override;
    void onExit() override;

protected:
    // The view's own handling of the touch phases, with up to two fingers.
    virtual bool beginTouch(eng::Touch* touch);
    virtual void moveTouch(eng::Touch* touch);
    virtual void endTouch(eng::Touch* touch);
    virtual void cancelTouch(eng::Touch* touch);
    // Called when a glide or a bounce ends: brings the container back into bounds.
    virtual void relocateContainer(bool animated);
    // Called whenever the container moved.
    virtual void onContentMoved() {}
    // Adds a child to the view itself, beside the container.
    void addOwnChild(eng::Node* child, int z);
    // The container position within the bounds on the axes the direction allows.
    eng::Vec2 clampedOffset(eng::Vec2 offset) const;
    // Moves the container over seconds, then calls done (if any).
    void animateOffset(eng::Vec2 offset, float seconds, std::function<void()> done);
    void startDeceleration();
    void stopDeceleration();
    size_t touchCount() const { return _touches.size(); }
    void forgetTouch(eng::Touch* touch);

private:
    class EngineListener;

    void decelerate(float dt);
    void stopOffsetAnimation();
    bool isShownOnScreen() const;
    eng::Vec2 touchPointInView(eng::Touch* touch) const;
    void applyZoom(float scale);

    eng::Size _viewSize;
    eng::RefPtr<eng::Node> _container;
    ScrollViewDirection _direction = SCROLL_BOTH;
    bool _bounceable = true;
    float _minScale = 0.5f, _maxScale = 2.0f;
    std::vector<eng::RefPtr<eng::Touch>> _touches;
    eng::Vec2 _touchPoint;
    float _touchLength = 0;
    eng::Vec2 _scrollDistance;
    bool _dragging = false;
    bool _touchMoved = false;
    bool _decelerating = false;
    bool _beganSeen = false;
    bool _offsetSet = false;
    std::unique_ptr<EngineListener> _engineListener;
    int _enginePriority = 0;
};

}  // namespace gex
