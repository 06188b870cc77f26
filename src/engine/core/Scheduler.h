#pragma once
// Per-frame updates and interval callbacks, keyed by an owner ("target").
//
// Each tick calls the per-frame updates in priority order (lower first;
// equal priorities in the order they were scheduled), then the interval
// callbacks in the order they were scheduled. Anything may schedule or
// unschedule during a tick: removals take effect at once (a removed
// callback is not called again), additions take part from the next tick.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Scheduler {
public:
    // Repeat count meaning "until unscheduled".
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `paused` below applies to a target with nothing scheduled yet; a target
    // with entries keeps its pause state.
    // Calls callback(dt) every tick for target; replaces target's existing update.
    // quietTime, when given, tells how long the update may go uncalled: the
    // seconds (of the update's time) during which one call with all the time
    // passed does what a call on every tick would, 0 when it must run on the
    // next tick, infinity when only something outside it (a touch) can give
    // it work. It only lengthens getTimeToNextRun(): every tick still calls
    // the update.
    void scheduleUpdate(std::function<void(float)> callback, const void* target, int priority,
                        bool paused, std::function<double()> quietTime = nullptr);
    // Stops target's per-frame update.
    void unscheduleUpdate(const void* target);
    // True when target has a per-frame update.
    bool isUpdateScheduled(const void* target) const;

    // Calls callback(sinceLastCall) every interval seconds (0 = every tick),
    // first after `delay` (or after one interval when delay is 0), `repeat`
    // extra times after the first run (REPEAT_FOREVER for no end). Scheduling
    // an existing key of the same target replaces it.
    void schedule(std::function<void(float)> callback, const void* target, float interval,
                  unsigned int repeat, float delay, bool paused, const std::string& key);
    // Shorthand: every interval seconds, forever.
    void schedule(std::function<void(float)> callback, const void* target, float interval,
                  bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
    }
    // Stops target's callback scheduled under key.
    void unschedule(const std::string& key, const void* target);
    // True when target has a callback under key.
    bool isScheduled(const std::string& key, const void* target) const;
    // Stops target's update and every callback of target.
    void unscheduleAllForTarget(const void* target);
    // Stops everything (used when the director resets).
    void unscheduleAll();

    // Holds target's update and callbacks until resumeTarget (no time passes for them).
    void pauseTarget(const void* target);
    // Lets target's update and callbacks run again.
    void resumeTarget(const void* target);
    // True when target is paused (false for a target with nothing scheduled).
    bool isTargetPaused(const void* target) const;

    // Runs one tick: updates, then interval callbacks.
    void update(float dt);
    // Seconds of real time until a tick would call something that matters: 0
    // with a running per-frame update (unless its quietTime says otherwise)
    // or an every-tick callback, the time left to the next due callback or
    // the end of the shortest quiet time otherwise, infinity when nothing
    // runs (paused targets and a zero time scale count as not running).
    double getTimeToNextRun() const;

    // Scales the dt handed to every callback (1 by default; negative reads as 0).
    void setTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    float getTimeScale() const { return _timeScale; }

private:
    struct UpdateEntry;
    struct TargetRecord {
        bool paused = false;
        int entries = 0;
        // The target's live per-frame update (in _updates or _pendingUpdates),
        // so finding it takes no walk over every update: a pop's particle
        // systems each schedule and unschedule one.
        UpdateEntry* update = nullptr;
    };
    struct UpdateEntry {
        std::function<void(float)> callback;
        std::function<double()> quietTime;
        TargetRecord* record;
        int priority;
        bool dead = false;
    };
    struct Timer {
        std::function<void(float)> callback;
        const void* target;
        TargetRecord* record;
        std::string key;
        float interval;
        float delay;
        unsigned int repeat;  // runs left after the next one
        float elapsed = 0;    // toward the next run
        float sinceLast = 0;  // handed to the callback
        bool first = true;
        bool dead = false;
    };

    using Records = std::unordered_map<const void*, std::unique_ptr<TargetRecord>>;

    TargetRecord* acquireRecord(const void* target, bool paused);
    void releaseRecord(const void* target);
    void releaseRecord(Records::iterator it);
    void dropRecord(Records::iterator it);
    std::unique_ptr<UpdateEntry> newUpdate();
    void recycle(std::unique_ptr<UpdateEntry> entry);
    void insertUpdate(std::unique_ptr<UpdateEntry> entry);
    void compact();

    Records _records;
    std::vector<std::unique_ptr<UpdateEntry>> _updates;  // sorted by priority, stable
    std::vector<std::unique_ptr<UpdateEntry>> _pendingUpdates;
    // Records and update entries of targets that stopped, kept for the next
    // ones (a pop's particle systems each schedule an update): with room for
    // every one made so far, so putting one aside never allocates.
    std::vector<Records::node_type> _spareRecords;
    std::vector<std::unique_ptr<UpdateEntry>> _spareUpdates;
    size_t _recordsMade = 0;
    size_t _updatesMade = 0;
    std::vector<std::unique_ptr<Timer>> _timers;
    bool _ticking = false;
    bool _needsCompact = false;
    float _timeScale = 1.0f;
};

}  // namespace eng
