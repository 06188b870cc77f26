#pragma once
// The scene graph's element: a transformable, colourable node that owns its
// children, runs actions and schedules, and takes part in enter/exit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

class Action;
class ActionManager;
class Renderer;
class Scheduler;
class Touch;

class Node : public Ref {
public:
    // Tag of a node that was never given one.
    static constexpr int INVALID_TAG = -1;

    // Use create(); public so createAutoreleased<T>() can build subclasses.
    Node();
    // A new autoreleased empty node.
    static Node* create();
    // Second construction step; subclasses call the base first. True on success.
    virtual bool init();
    ~Node() override;

    // ---- children -------------------------------------------------------
    // Adds child at its current z-order with its current tag (retains it).
    virtual void addChild(Node* child);
    // Adds child at z-order z.
    virtual void addChild(Node* child, int z);
    // Adds child at z-order z and sets its tag.
    virtual void addChild(Node* child, int z, int tag);
    // Adds child at z-order z and sets its name.
    virtual void addChild(Node* child, int z, const std::string& name);
    // First child with this tag, or null.
    Node* getChildByTag(int tag) const;
    // First child with this name, or null (an empty name finds nothing).
    Node* getChildByName(const std::string& name) const;
    // Children in insertion order until sortAllChildren() puts them in drawing order.
    const std::vector<Node*>& getChildren() const { return _children; }
    // Number of children.
    size_t getChildrenCount() const { return _children.size(); }
    // The node holding this one, or null.
    Node* getParent() const { return _parent; }
    // Removes child (a no-op when it is not ours); cleanup also stops its actions and schedules.
    virtual void removeChild(Node* child, bool cleanup = true);
    // Removes the first child with this tag.
    void removeChildByTag(int tag, bool cleanup = true);
    // Removes every child; cleanup (the default) also stops their actions and schedules.
    void removeAllChildren(bool cleanup = true) { removeAllChildrenWithCleanup(cleanup); }
    // Removes every child; cleanup also stops their actions and schedules.
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Detaches from the parent; cleanup (the default) also stops this subtree's actions and
    // schedules.
    void removeFromParent(bool cleanup = true) { removeFromParentAndCleanup(cleanup); }
    // Detaches from the parent; cleanup also stops this subtree's actions and schedules.
    void removeFromParentAndCleanup(bool cleanup);
    // Moves child to z-order z (keeps it after the siblings already at z).
    virtual void reorderChild(Node* child, int z);
    // Puts the children in drawing order: z-order, then order of arrival.
    void sortAllChildren();

    // ---- identity -----------------------------------------------------------
    // Z-order among siblings (lower draws first).
    int getLocalZOrder() const { return _localZOrder; }
    // Sets the z-order; the parent re-sorts before its next walk.
    void setLocalZOrder(int z);
    // Same as getLocalZOrder().
    int getZOrder() const { return _localZOrder; }
    // Same as setLocalZOrder().
    void setZOrder(int z) { setLocalZOrder(z); }
    // Order in which this node was last added to a parent (ties of z-order).
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }
    // The node's tag (INVALID_TAG by default).
    int getTag() const { return _tag; }
    // Sets the tag.
    void setTag(int tag) { _tag = tag; }
    // The node's name (empty by default).
    const std::string& getName() const { return _name; }
    // Sets the name.
    void setName(const std::string& name) { _name = name; }
    // Attached object, retained by the node (null by default).
    Ref* getUserObject() const { return _userObject.get(); }
    // Retains obj and releases the previous user object.
    void setUserObject(Ref* obj) { _userObject = obj; }
    // Attached raw pointer, not owned.
    void* getUserData() const { return _userData; }
    // Sets the raw pointer.
    void setUserData(void* data) { _userData = data; }

    // ---- geometry -----------------------------------------------------------
    // Position in the parent's space.
    const Vec2& getPosition() const { return _position; }
    // Sets the position.
    virtual void setPosition(const Vec2& p);
    // Sets the position from two numbers.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    // X of the position.
    float getPositionX() const { return _position.x; }
    // Y of the position.
    float getPositionY() const { return _position.y; }
    // Sets the x of the position.
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    // Sets the y of the position.
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    // Anchor as a fraction of the content size ((0,0) bottom left by default).
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    // Sets the anchor fraction.
    virtual void setAnchorPoint(const Vec2& anchor);
    // Anchor in the node's own points (anchor × content size).
    Vec2 getAnchorPointInPoints() const;
    // Untransformed size of the node.
    const Size& getContentSize() const { return _contentSize; }
    // Sets the untransformed size.
    virtual void setContentSize(const Size& size);
    // Horizontal scale (1 by default).
    float getScaleX() const { return _scaleX; }
    // Vertical scale.
    float getScaleY() const { return _scaleY; }
    // The horizontal scale (use with uniform scales).
    float getScale() const { return _scaleX; }
    // Sets both scales.
    virtual void setScale(float s);
    // Sets the horizontal scale.
    virtual void setScaleX(float sx);
    // Sets the vertical scale.
    virtual void setScaleY(float sy);
    // Sets both scales separately.
    void setScale(float sx, float sy);
    // Rotation in degrees, clockwise.
    float getRotation() const { return _rotation; }
    // Sets the rotation in degrees, clockwise.
    virtual void setRotation(float degrees);
    // Whether the node and its subtree are walked and drawn.
    bool isVisible() const { return _visible; }
    // Shows or hides the node and its subtree.
    virtual void setVisible(bool visible) { _visible = visible; }
    // When true the position places the bottom-left corner instead of the anchor
    // (scenes and layers); the anchor still is the centre of scaling and rotation.
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    // Sets whether the anchor is ignored for placement.
    void setIgnoreAnchorPointForPosition(bool ignore);
    // Mirror switches; plain nodes ignore them, sprites override.
    virtual void setFlippedX(bool) {}
    // Mirror switches; plain nodes ignore them, sprites override.
    virtual void setFlippedY(bool) {}
    // Horizontal mirror state (always false on plain nodes).
    virtual bool isFlippedX() const { return false; }
    // Vertical mirror state (always false on plain nodes).
    virtual bool isFlippedY() const { return false; }

    // ---- transforms ---------------------------------------------------------
    // Maps this node's points into its parent's space.
    const AffineTransform& getNodeToParentTransform() const;
    // Maps the parent's points into this node's space.
    AffineTransform getParentToNodeTransform() const;
    // Maps this node's points into world (scene) space.
    AffineTransform getNodeToWorldTransform() const;
    // Maps world points into this node's space.
    AffineTransform getWorldToNodeTransform() const;
    // World point → this node's space.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // This node's point → world space.
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // World point → this node's space, relative to the anchor.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // Anchor-relative point → world space.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // A touch's design-space location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle mapped into the parent's space.
    Rect getBoundingBox() const;

    // ---- lifecycle ----------------------------------------------------------
    // Called when the node enters a running scene: resumes actions and schedules, then the
    // children's.
    virtual void onEnter();
    // Called after onEnter, once the node has fully arrived.
    virtual void onEnterTransitionDidFinish();
    // Called before onExit, when the node starts leaving.
    virtual void onExitTransitionDidStart();
    // Called when the node leaves the running scene: pauses actions and schedules, then the
    // children's.
    virtual void onExit();
    // Stops every action and schedule of this subtree.
    virtual void cleanup();
    // True between onEnter and onExit.
    bool isRunning() const { return _running; }

    // ---- actions ------------------------------------------------------------
    // Starts action on this node (held while the node is paused or not running); returns action.
    Action* runAction(Action* action);
    // Stops one running action of this node.
    void stopAction(Action* action);
    // Stops the first running action with this tag.
    void stopActionByTag(int tag);
    // Stops every running action of this node.
    void stopAllActions();
    // First running action with this tag, or null.
    Action* getActionByTag(int tag) const;
    // Number of actions still running on this node.
    size_t getNumberOfRunningActions() const;
    // Holds this node's actions and schedules, also ones added later, until resume() (not its
    // children's).
    void pause();
    // Resumes this node's actions and schedules.
    void resume();

    // ---- schedules ----------------------------------------------------------
    // Calls update(dt) every frame at priority 0.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    // Calls update(dt) every frame; lower priorities are called first.
    void scheduleUpdateWithPriority(int priority);
    // Stops the per-frame update.
    void unscheduleUpdate();
    // The per-frame work of scheduleUpdate(); does nothing by default.
    virtual void update(float dt);
    // How long update() may go uncalled (see Scheduler::scheduleUpdate's
    // quietTime); 0 by default: every frame counts.
    virtual double getUpdateQuietTime() const { return 0; }
    // Calls callback every interval seconds (0 = every frame) under key; replaces a callback of the
    // same key.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // As above with `repeat` extra runs after the first and a first delay.
    void schedule(std::function<void(float)> callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    // Calls callback once after delay seconds.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    // Stops the callback scheduled under key.
    void unschedule(const std::string& key);
    // Stops every callback and the update of this node.
    void unscheduleAllCallbacks();
    // True when a callback is scheduled under key.
    bool isScheduled(const std::string& key) const;

    // ---- colour -------------------------------------------------------------
    // The node's own colour.
    const Color3B& getColor() const { return _realColor; }
    // Sets the own colour and refreshes the displayed colours below.
    virtual void setColor(const Color3B& color);
    // The colour drawn: own colour tinted by a cascading parent's.
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    // The node's own opacity (0–255).
    uint8_t getOpacity() const { return _realOpacity; }
    // Sets the own opacity and refreshes the displayed opacities below.
    virtual void setOpacity(uint8_t opacity);
    // The opacity drawn: own opacity scaled by a cascading parent's.
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    // Whether this node's displayed colour tints its children.
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    // Enables or disables colour cascade to the children.
    void setCascadeColorEnabled(bool on);
    // Whether this node's displayed opacity scales its children's.
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    // Enables or disables opacity cascade to the children.
    void setCascadeOpacityEnabled(bool on);
    // Recomputes the displayed colour from a parent colour (and cascades on).
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // Recomputes the displayed opacity from a parent opacity (and cascades on).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    // ---- walk and draw ------------------------------------------------------
    // Walks the subtree in drawing order: negative z children, this node's draw, the rest.
    // A null renderer walks without drawing. Override to wrap the children (clipping, grey).
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);
    // Submits this node's own drawing; world maps node points to the screen. Nothing by default.
    virtual void draw(Renderer* renderer, const AffineTransform& world);

protected:
    // Hook for nodes with vertex colours: the displayed colour or opacity changed.
    virtual void onDisplayedColorChanged() {}
    // Marks the cached node-to-parent transform stale.
    void markTransformDirty() { _transformDirty = true; }
    // Parent's displayed colour when it cascades, else white.
    Color3B parentCascadeColor() const;
    // Parent's displayed opacity when it cascades, else 255.
    uint8_t parentCascadeOpacity() const;

    Scheduler* _scheduler;
    ActionManager* _actionManager;

private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);

    std::vector<Node*> _children;  // retained
    Node* _parent = nullptr;
    bool _childrenSorted = true;
    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    RefPtr<Ref> _userObject;
    void* _userData = nullptr;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;

    bool _running = false;
    // Whether new actions and schedules start held: true until the node
    // enters, after exit and after pause().
    bool _paused = true;

    Color3B _realColor, _displayedColor;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    bool _cascadeColor = false, _cascadeOpacity = false;
};

}  // namespace eng
