#pragma once
// Steps every running action once per frame.
//
// Actions run from inside a step (a call-back starting another action) are
// started at once and first advance on the next frame. Actions stopped or
// nodes removed during a step are never stepped again; a target is kept
// alive until its own step returns.
//
// Once it has seen its busiest frame, the manager allocates nothing: a
// target's record is kept for the next target when its last action ends,
// and the index of targets is an open-addressed table in one array that
// keeps its size (a pop starts actions on hundreds of new targets in one
// frame: a sorted array moved half of itself for each).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts action on target (retains the action). `paused` applies to a
    // target without running actions; one that has some keeps its state. An
    // action already running, or a null action or target, is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);
    // Stops one action wherever it runs.
    void removeAction(Action* action);
    // Stops target's first action with this tag.
    void removeActionByTag(int tag, Node* target);
    // Stops every action of target.
    void removeAllActionsFromTarget(Node* target);
    // Stops every action of every target.
    void removeAllActions();
    // Target's first running action with this tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    // Number of target's running actions.
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Number of running actions overall.
    size_t getNumberOfRunningActions() const;

    // Holds target's actions (no time passes for them) until resumed.
    void pauseTarget(Node* target);
    // Lets target's actions run again.
    void resumeTarget(Node* target);
    // True when target is paused (false for a target without actions).
    bool isTargetPaused(const Node* target) const;

    // Advances every action of every unpaused target by dt; finished actions
    // are stopped and dropped.
    void update(float dt);
    // Makes room for `targets` targets with actions at once (records, their
    // first slots and the index), so that a burst of new targets up to that
    // many allocates nothing and touches no fresh memory.
    void reserve(size_t targets);

    // Seconds until a running action may next change its target: 0 when the
    // next step may, the shortest wait when every action waits, infinity
    // when no action runs (paused targets count as not running).
    double getQuietTime() const;

private:
    struct Slot {
        RefPtr<Action> action;  // null once removed
        uint64_t addedInPass;
    };
    struct Element {
        Node* target;
        std::vector<Slot> slots;
        size_t live = 0;
        bool paused = false;
    };

    struct IndexSlot {
        const Node* target = nullptr;  // null: a free slot
        Element* element = nullptr;
    };

    Element* find(const Node* target) const;
    void index(const Node* target, Element* e);
    void rehash(size_t size);
    void unindex(const Node* target);
    size_t home(const Node* target) const;
    void dropSlot(Element* e, size_t index);
    void compact();

    // In the order targets got their first action: that is the stepping order.
    std::vector<std::unique_ptr<Element>> _elements;
    // Targets to their records: linear probing, a power-of-two size at
    // most half full (empty until the first action).
    std::vector<IndexSlot> _byTarget;
    size_t _indexed = 0;
    // Records of targets whose actions all ended, for the next target.
    std::vector<std::unique_ptr<Element>> _spare;
    // Lists for removeAllActionsFromTarget's stopped actions, one per level
    // of nesting (stopping an action may stop another target's); a deque so
    // a deeper level never moves a shallower one's list.
    std::deque<std::vector<RefPtr<Action>>> _stopLists;
    size_t _stopDepth = 0;
    uint64_t _pass = 0;
    bool _updating = false;
    bool _needsCompact = false;
};

}  // namespace eng
