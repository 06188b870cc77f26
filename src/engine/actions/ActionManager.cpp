#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

size_t ActionManager::home(const Node* target) const {
    // Node addresses differ mostly in their middle bits: mix them all in.
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(target));
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    return static_cast<size_t>(h) & (_byTarget.size() - 1);
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    if (_byTarget.empty() || !target) return nullptr;
    const size_t mask = _byTarget.size() - 1;
    for (size_t i = home(target);; i = (i + 1) & mask) {
        const IndexSlot& slot = _byTarget[i];
        if (slot.target == target) return slot.element;
        if (!slot.target) return nullptr;
    }
}

void ActionManager::rehash(size_t size) {
    std::vector<IndexSlot> old;
    old.swap(_byTarget);
    _byTarget.assign(size, IndexSlot{});
    _indexed = 0;
    for (const IndexSlot& slot : old)
        if (slot.target) index(slot.target, slot.element);
}

void ActionManager::reserve(size_t targets) {
    // Most targets run one or two actions at a time.
    constexpr size_t kSlotsEach = 2;
    if (_elements.capacity() < targets) _elements.reserve(targets);
    if (_spare.capacity() < targets) _spare.reserve(targets);
    for (size_t made = _elements.size() + _spare.size(); made < targets; ++made) {
        auto e = std::make_unique<Element>();
        e->slots.reserve(kSlotsEach);
        _spare.push_back(std::move(e));
    }
    size_t size = _byTarget.empty() ? 64 : _byTarget.size();
    while (size < targets * 2) size *= 2;
    if (size > _byTarget.size()) rehash(size);
}

void ActionManager::index(const Node* target, Element* e) {
    if ((_indexed + 1) * 2 > _byTarget.size()) rehash(std::max<size_t>(64, _byTarget.size() * 2));
    const size_t mask = _byTarget.size() - 1;
    size_t i = home(target);
    while (_byTarget[i].target) i = (i + 1) & mask;
    _byTarget[i] = IndexSlot{target, e};
    ++_indexed;
}

void ActionManager::unindex(const Node* target) {
    if (_byTarget.empty()) return;
    const size_t mask = _byTarget.size() - 1;
    size_t hole = home(target);
    while (_byTarget[hole].target != target) {
        if (!_byTarget[hole].target) return;
        hole = (hole + 1) & mask;
    }
    // Close the gap: a later slot of the same run moves into the hole unless
    // its home lies after the hole (it would no longer be found from there).
    for (size_t j = (hole + 1) & mask; _byTarget[j].target; j = (j + 1) & mask) {
        const size_t k = home(_byTarget[j].target);
        const bool staysPut = hole <= j ? (hole < k && k <= j) : (hole < k || k <= j);
        if (staysPut) continue;
        _byTarget[hole] = _byTarget[j];
        hole = j;
    }
    _byTarget[hole] = IndexSlot{};
    --_indexed;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null action or target ignored");
        return;
    }
    if (action->getTarget()) {
        log("ActionManager::addAction: the action is already running; ignored (clone it to run it "
            "twice)");
        return;
    }
    Element* e = find(target);
    if (!e) {
        std::unique_ptr<Element> owned;
        if (_spare.empty()) {
            owned = std::make_unique<Element>();
            // Room for every record made so far to be spare at once, so
            // that compact() never allocates.
            const size_t made = _elements.size() + _spare.size() + 1;
            if (_spare.capacity() < made) _spare.reserve(std::max(made, _spare.capacity() * 2));
        } else {
            owned = std::move(_spare.back());
            _spare.pop_back();
        }
        owned->target = target;
        owned->live = 0;
        owned->paused = paused;
        e = owned.get();
        _elements.push_back(std::move(owned));
        index(target, e);
    }
    // An existing target keeps its state: pause()/resume() and enter/exit own it.
    // During a pass the new action is stamped with the pass so it waits for the next frame.
    e->slots.push_back(Slot{RefPtr<Action>(action), _updating ? _pass : 0});
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::dropSlot(Element* e, size_t index) {
    Slot& slot = e->slots[index];
    if (!slot.action) return;
    RefPtr<Action> action = std::move(slot.action);
    slot.action = nullptr;
    --e->live;
    if (_updating) {
        _needsCompact = true;
    } else {
        e->slots.erase(e->slots.begin() + static_cast<std::ptrdiff_t>(index));
        if (e->slots.empty()) _needsCompact = true;
    }
    // stop() last: it may run code (a Blink restoring visibility) that looks at the manager.
    if (action->getTarget()) action->stop();
    if (!_updating) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getTarget() ? action->getTarget() : action->getOriginalTarget();
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action.get() == action) {
            dropSlot(e, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) {
            dropSlot(e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    // Take the actions out first: stopping one may start or stop others.
    if (_stopLists.size() <= _stopDepth) _stopLists.emplace_back();
    std::vector<RefPtr<Action>>& stopped = _stopLists[_stopDepth++];
    for (Slot& slot : e->slots) {
        if (slot.action) stopped.push_back(std::move(slot.action));
        slot.action = nullptr;
    }
    e->live = 0;
    if (_updating) {
        _needsCompact = true;
    } else {
        e->slots.clear();
        _needsCompact = true;
    }
    for (auto& a : stopped) {
        if (a->getTarget()) a->stop();
    }
    stopped.clear();
    --_stopDepth;
    if (!_updating) compact();
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (auto& e : _elements) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (const Slot& slot : e->slots) {
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& e : _elements) n += e->live;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    if (_updating) return;
    if (dt < 0) dt = 0;
    _updating = true;
    ++_pass;
    // Elements and slots added during the pass sit beyond these counts or
    // carry this pass's stamp; removed ones are nulled, never erased, until
    // the pass ends.
    const size_t elementCount = _elements.size();
    for (size_t i = 0; i < elementCount; ++i) {
        Element* e = _elements[i].get();
        if (e->paused || e->live == 0) continue;
        // A step may remove the node from its last owner; keep it alive
        // until its actions are done with it.
        RefPtr<Node> keepTarget(e->target);
        const size_t slotCount = e->slots.size();
        for (size_t j = 0; j < slotCount && !e->paused; ++j) {
            Action* action = e->slots[j].action.get();
            if (!action || e->slots[j].addedInPass == _pass) continue;
            RefPtr<Action> keepAction(action);
            action->step(dt);
            // The step may have stopped it (or every action of the node).
            if (e->slots[j].action.get() == action && action->isDone()) dropSlot(e, j);
        }
    }
    _updating = false;
    compact();
}

double ActionManager::getQuietTime() const {
    double quiet = std::numeric_limits<double>::infinity();
    for (const auto& e : _elements) {
        if (e->paused || e->live == 0) continue;
        for (const Slot& slot : e->slots) {
            if (!slot.action) continue;
            quiet = std::min(quiet, static_cast<double>(slot.action->getQuietTime()));
            if (quiet <= 0) return 0;
        }
    }
    return quiet;
}

void ActionManager::compact() {
    if (!_needsCompact) return;
    _needsCompact = false;
    for (auto& e : _elements) {
        e->slots.erase(std::remove_if(e->slots.begin(), e->slots.end(),
                                      [](const Slot& s) { return !s.action; }),
                       e->slots.end());
    }
    size_t kept = 0;
    for (size_t i = 0; i < _elements.size(); ++i) {
        if (_elements[i]->slots.empty()) {
            unindex(_elements[i]->target);
            _spare.push_back(std::move(_elements[i]));
        } else {
            if (kept != i) _elements[kept] = std::move(_elements[i]);
            ++kept;
        }
    }
    _elements.resize(kept);
}

}  // namespace eng
