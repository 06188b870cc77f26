#include "engine/core/Scheduler.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace eng {

namespace {
// Room for n, growing by doubling: a list that must never allocate when
// something is put aside grows when something new is made instead.
template <class List>
void reserveFor(List& list, size_t n) {
    if (list.capacity() < n) list.reserve(std::max(n, list.capacity() * 2));
}
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetRecord* Scheduler::acquireRecord(const void* target, bool paused) {
    auto it = _records.find(target);
    if (it == _records.end()) {
        if (_spareRecords.empty()) {
            it = _records.emplace(target, std::make_unique<TargetRecord>()).first;
            reserveFor(_spareRecords, ++_recordsMade);
        } else {
            Records::node_type node = std::move(_spareRecords.back());
            _spareRecords.pop_back();
            node.key() = target;
            *node.mapped() = TargetRecord();
            it = _records.insert(std::move(node)).position;
        }
        it->second->paused = paused;
    }
    // A target that already has entries keeps its state: pauseTarget and
    // resumeTarget own it from then on.
    ++it->second->entries;
    return it->second.get();
}

void Scheduler::dropRecord(Records::iterator it) {
    _spareRecords.push_back(_records.extract(it));
}

std::unique_ptr<Scheduler::UpdateEntry> Scheduler::newUpdate() {
    if (_spareUpdates.empty()) {
        reserveFor(_spareUpdates, ++_updatesMade);
        return std::make_unique<UpdateEntry>();
    }
    std::unique_ptr<UpdateEntry> entry = std::move(_spareUpdates.back());
    _spareUpdates.pop_back();
    return entry;
}

void Scheduler::recycle(std::unique_ptr<UpdateEntry> entry) {
    entry->callback = nullptr;  // lets go of what the callback holds now
    entry->quietTime = nullptr;
    entry->dead = false;
    _spareUpdates.push_back(std::move(entry));
}

void Scheduler::releaseRecord(const void* target) {
    auto it = _records.find(target);
    if (it != _records.end()) releaseRecord(it);
}

void Scheduler::releaseRecord(Records::iterator it) {
    if (--it->second->entries <= 0) {
        if (_ticking) {
            // Entries still point at the record until compaction.
            _needsCompact = true;
        } else {
            dropRecord(it);
        }
    }
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry) {
    auto pos = std::upper_bound(
        _updates.begin(), _updates.end(), entry->priority,
        [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(std::function<void(float)> callback, const void* target,
                               int priority, bool paused, std::function<double()> quietTime) {
    if (!callback || !target) return;
    unscheduleUpdate(target);
    std::unique_ptr<UpdateEntry> entry = newUpdate();
    entry->callback = std::move(callback);
    entry->quietTime = std::move(quietTime);
    entry->record = acquireRecord(target, paused);
    entry->record->update = entry.get();
    entry->priority = priority;
    if (_ticking) {
        _pendingUpdates.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = _records.find(target);
    if (it == _records.end() || !it->second->update) return;
    UpdateEntry* e = it->second->update;
    it->second->update = nullptr;
    e->dead = true;
    const int priority = e->priority;
    releaseRecord(it);
    if (_ticking) {
        _needsCompact = true;
        return;
    }
    // Outside a tick nothing waits in _pendingUpdates (compact empties it),
    // and the entry sits among those of its priority.
    auto pos = std::lower_bound(
        _updates.begin(), _updates.end(), priority,
        [](const std::unique_ptr<UpdateEntry>& u, int p) { return u->priority < p; });
    while (pos != _updates.end() && pos->get() != e) ++pos;
    if (pos == _updates.end()) return;
    std::unique_ptr<UpdateEntry> done = std::move(*pos);
    _updates.erase(pos);
    recycle(std::move(done));
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    auto it = _records.find(target);
    return it != _records.end() && it->second->update;
}

void Scheduler::schedule(std::function<void(float)> callback, const void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    if (!callback || !target) return;
    unschedule(key, target);
    auto t = std::make_unique<Timer>();
    t->callback = std::move(callback);
    t->target = target;
    t->record = acquireRecord(target, paused);
    t->key = key;
    t->interval = interval > 0 ? interval : 0;
    t->delay = delay > 0 ? delay : 0;
    t->repeat = repeat;
    _timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (size_t i = 0; i < _timers.size(); ++i) {
        Timer* t = _timers[i].get();
        if (t->dead || t->target != target || t->key != key) continue;
        t->dead = true;
        releaseRecord(target);
        if (_ticking) {
            _needsCompact = true;
        } else {
            _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& t : _timers) {
        if (!t->dead && t->target == target && t->key == key) return true;
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (_records.find(target) == _records.end()) return;
    unscheduleUpdate(target);
    for (size_t i = 0; i < _timers.size();) {
        Timer* t = _timers[i].get();
        if (!t->dead && t->target == target) {
            t->dead = true;
            releaseRecord(target);
            if (_ticking) {
                _needsCompact = true;
            } else {
                _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
}

void Scheduler::unscheduleAll() {
    if (_ticking) {
        for (auto& e : _updates) e->dead = true;
        for (auto& e : _pendingUpdates) e->dead = true;
        for (auto& t : _timers) t->dead = true;
        for (auto& r : _records) {
            r.second->entries = 0;
            r.second->update = nullptr;
        }
        _needsCompact = true;
        return;
    }
    _updates.clear();
    _pendingUpdates.clear();
    _timers.clear();
    _records.clear();
}

void Scheduler::pauseTarget(const void* target) {
    auto it = _records.find(target);
    if (it != _records.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = _records.find(target);
    if (it != _records.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _records.find(target);
    return it != _records.end() && it->second->entries > 0 && it->second->paused;
}

void Scheduler::update(float dt) {
    if (_ticking) return;  // a callback stepping the scheduler again would re-enter the lists
    if (dt < 0) dt = 0;
    dt *= _timeScale;
    _ticking = true;
    // Timers added during this tick (also by the updates) wait for the next one.
    const size_t timerCount = _timers.size();

    // Updates: index loop, the list does not change shape during the tick
    // (additions wait in _pendingUpdates, removals only mark).
    for (size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry* e = _updates[i].get();
        if (e->dead || e->record->paused) continue;
        // Entries are only marked during a tick, never freed, so the
        // call-back may unschedule itself while it runs.
        e->callback(dt);
    }

    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = _timers[i].get();
        if (t->dead || t->record->paused) continue;
        t->elapsed += dt;
        t->sinceLast += dt;
        const float due = t->first && t->delay > 0 ? t->delay : t->interval;
        if (t->elapsed + 1e-6f < due) continue;
        // Carry the remainder so a 0.1 s timer fires ten times a second on
        // average; never more than once per tick, so a long frame does not
        // burst.
        t->elapsed -= due;
        if (t->interval <= 0 || t->elapsed >= t->interval) t->elapsed = 0;
        t->first = false;
        const float since = t->sinceLast;
        t->sinceLast = 0;
        bool last = false;
        if (t->repeat != REPEAT_FOREVER) {
            if (t->repeat == 0) {
                last = true;
            } else {
                --t->repeat;
            }
        }
        if (last) {
            // Done before the call, so the call-back may schedule the same key again.
            t->dead = true;
            releaseRecord(t->target);
            _needsCompact = true;
        }
        t->callback(since);
    }

    _ticking = false;
    compact();
}

double Scheduler::getTimeToNextRun() const {
    const double never = std::numeric_limits<double>::infinity();
    if (_timeScale <= 0) return never;
    double next = never;
    for (const auto& list : {&_updates, &_pendingUpdates}) {
        for (const auto& e : *list) {
            if (e->dead || e->record->paused) continue;
            const double quiet = e->quietTime ? e->quietTime() : 0;
            // As for timers: within 1e-6 counts as due.
            if (!(quiet > 1e-6)) return 0;
            next = std::min(next, quiet);
        }
    }
    for (const auto& t : _timers) {
        if (t->dead || t->record->paused) continue;
        const float due = t->first && t->delay > 0 ? t->delay : t->interval;
        const double left = static_cast<double>(due) - t->elapsed;
        // update() fires within 1e-6 of the due time.
        if (left <= 1e-6) return 0;
        next = std::min(next, left);
    }
    return next / _timeScale;
}

void Scheduler::compact() {
    for (auto& e : _pendingUpdates) {
        if (e->dead)
            recycle(std::move(e));
        else
            insertUpdate(std::move(e));
    }
    _pendingUpdates.clear();
    if (!_needsCompact) return;
    _needsCompact = false;
    size_t kept = 0;
    for (size_t i = 0; i < _updates.size(); ++i) {
        if (_updates[i]->dead)
            recycle(std::move(_updates[i]));
        else
            _updates[kept++] = std::move(_updates[i]);
    }
    _updates.resize(kept);
    _timers.erase(
        std::remove_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->dead; }),
        _timers.end());
    for (auto it = _records.begin(); it != _records.end();) {
        if (it->second->entries <= 0) {
            auto next = std::next(it);
            dropRecord(it);
            it = next;
        } else {
            ++it;
        }
    }
}

}  // namespace eng
