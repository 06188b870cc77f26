/*
 * Drives a scheduler by hand with fixed time steps and checks which callbacks run, in what order
 * and how often. Per-tick updates run first, sorted by priority and then by scheduling order, and
 * keyed timers follow. Both kinds belong to a target address, which is the handle for pausing,
 * querying and removing them. Several tests change the schedule from inside a callback: removals
 * count at once, additions wait for the next tick.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Scheduler;

// Distinct addresses to use as targets.
struct Targets {
    char a, b, c;
};

TEST(Scheduler, UpdatesRunByPriorityThenSchedulingOrderBeforeTimers) {
    Scheduler s;
    Targets t{};
    std::vector<std::string> log;
    // Scheduled before all the updates but expected last in the log. An interval of 0 makes it due
    // in the very first tick.
    s.schedule([&](float) { log.push_back("timer"); }, &t.a, 0, false, "k");
    s.scheduleUpdate([&](float) { log.push_back("b+1"); }, &t.b, 1, false);
    s.scheduleUpdate([&](float) { log.push_back("a0"); }, &t.a, 0, false);
    s.scheduleUpdate([&](float) { log.push_back("c-1"); }, &t.c, -1, false);
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c-1", "a0", "b+1", "timer"}));
}

TEST(Scheduler, IntervalKeepsItsAverageRateAndPassesTheTimeSinceTheLastCall) {
    Scheduler s;
    Targets t{};
    std::vector<float> calls;
    s.schedule([&](float since) { calls.push_back(since); }, &t.a, 0.1f, false, "k");
    for (int i = 0; i < 60; ++i) s.update(1.0f / 60);
    // 1 s at 60 fps: a 0.1 s timer fires 10 times (no drift from rounding up to whole frames).
    EXPECT_EQ(calls.size(), 10u);
    // A call can only happen on a frame, so the time since the last one may differ from 0.1 by up
    // to one frame. The extra 1e-4 leaves room for float rounding.
    for (float since : calls) EXPECT_NEAR(since, 0.1f, 1.0f / 60 + 1e-4);
    // A long frame fires once, not a burst.
    calls.clear();
    // This step spans ten intervals of 0.1 s, yet one call is expected.
    s.update(1.0f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(Scheduler, RepeatAndDelayCountRuns) {
    Scheduler s;
    Targets t{};
    int runs = 0;
    // The 2 counts repeats after the first run, so there are three runs in all. The delay of 1.0
    // stands in place of the first interval.
    s.schedule([&](float) { ++runs; }, &t.a, 0.5f, 2, 1.0f, false, "k");  // at 1.0, 1.5, 2.0
    // Three quarter steps reach 0.75, short of the delay; the fourth reaches 1.0 exactly, since
    // quarters have no rounding error in binary floats.
    for (int i = 0; i < 3; ++i) s.update(0.25f);
    EXPECT_EQ(runs, 0);
    s.update(0.25f);
    EXPECT_EQ(runs, 1);
    // Five more seconds, far beyond the last run at 2.0. The count stays at 3 and the timer has
    // removed itself.
    for (int i = 0; i < 20; ++i) s.update(0.25f);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(s.isScheduled("k", &t.a));
}

TEST(Scheduler, PausedTargetGetsNoTimeUntilResumed) {
    Scheduler s;
    Targets t{};
    int updates = 0, fires = 0;
    s.scheduleUpdate([&](float) { ++updates; }, &t.a, 0, false);
    s.schedule([&](float) { ++fires; }, &t.a, 1.0f, false, "k");
    s.update(0.5f);
    s.pauseTarget(&t.a);
    EXPECT_TRUE(s.isTargetPaused(&t.a));
    // Five seconds pass unseen. The timer keeps the 0.5 s it had gathered before the pause, so a
    // single 0.5 s step after resuming completes its 1.0 s interval.
    for (int i = 0; i < 10; ++i) s.update(0.5f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(fires, 0);
    s.resumeTarget(&t.a);
    s.update(0.5f);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(fires, 1);
    // Pausing a target with nothing scheduled leaves no trace.
    s.pauseTarget(&t.b);
    EXPECT_FALSE(s.isTargetPaused(&t.b));
}

TEST(Scheduler, UnschedulingDuringATickStopsAtOnceAndSchedulingWaitsForTheNextTick) {
    Scheduler s;
    Targets t{};
    std::vector<std::string> log;
    s.scheduleUpdate(
        [&](float) {
            log.push_back("a");
            s.unscheduleUpdate(&t.a);  // itself
            s.unscheduleUpdate(&t.b);  // someone later in this tick
            // Priority -5 would sort ahead of the running update, but an entry added during a tick
            // does not join that tick, and neither does the timer below.
            s.scheduleUpdate([&](float) { log.push_back("c"); }, &t.c, -5, false);
            s.schedule([&](float) { log.push_back("timer c"); }, &t.c, 0, false, "k");
        },
        &t.a, 0, false);
    s.scheduleUpdate([&](float) { log.push_back("b"); }, &t.b, 1, false);
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "timer c"}));
    EXPECT_FALSE(s.isUpdateScheduled(&t.a));
}

TEST(Scheduler, UpdatesComeAndGoByTargetAmongEqualPriorities) {
    Scheduler s;
    Targets t{};
    std::vector<std::string> log;
    // Builds an update that logs a fixed word. The pointer is captured by value because the
    // parameter is gone once the outer call returns; the string literal it points to stays.
    auto logs = [&](const char* what) { return [&log, what](float) { log.push_back(what); }; };
    s.scheduleUpdate(logs("a"), &t.a, 0, false);
    s.scheduleUpdate(logs("b"), &t.b, 0, false);
    s.scheduleUpdate(logs("c"), &t.c, 0, false);
    // Outside a tick: the middle one of three equal priorities goes, the
    // others keep their order; a second unschedule changes nothing.
    s.unscheduleUpdate(&t.b);
    s.unscheduleUpdate(&t.b);
    EXPECT_FALSE(s.isUpdateScheduled(&t.b));
    EXPECT_TRUE(s.isUpdateScheduled(&t.c));
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    // Within a tick: a target dropped and scheduled again runs its new
    // update from the next tick, once; one dropped by unscheduleAll and
    // scheduled again in the same tick runs too.
    log.clear();
    // Priority -1 puts b ahead of a and c, so a is dropped before its turn and only c follows in
    // this tick.
    s.scheduleUpdate(
        [&](float) {
            log.push_back("b");
            s.unscheduleUpdate(&t.a);
            s.scheduleUpdate(logs("a2"), &t.a, 0, false);
            // The replacement counts as scheduled already, although its first run is a tick away.
            EXPECT_TRUE(s.isUpdateScheduled(&t.a));
        },
        &t.b, -1, false);
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
    log.clear();
    s.unscheduleUpdate(&t.b);
    s.update(0.1f);
    // Having been scheduled again, a2 now stands behind c, which has the same priority.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a2"}));
    log.clear();
    s.scheduleUpdate(
        [&](float) {
            // Removes every update, including the one that is running and c, which was still to
            // come in this tick. That is why the log stays empty until c2 runs in the next one.
            s.unscheduleAll();
            EXPECT_FALSE(s.isUpdateScheduled(&t.c));
            s.scheduleUpdate(logs("c2"), &t.c, 0, false);
        },
        &t.b, -1, false);
    s.update(0.1f);
    EXPECT_TRUE(log.empty());
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c2"}));
    EXPECT_FALSE(s.isUpdateScheduled(&t.a));
    EXPECT_FALSE(s.isUpdateScheduled(&t.b));
}

TEST(Scheduler, SameKeyReplacesAndATimerMayRescheduleItself) {
    Scheduler s;
    Targets t{};
    int first = 0, second = 0, once = 0;
    s.schedule([&](float) { ++first; }, &t.a, 0, false, "k");
    s.schedule([&](float) { ++second; }, &t.a, 0, false, "k");
    s.schedule([&](float) { ++second; }, &t.b, 0, false, "k");  // other target, same key
    // Held in a named std::function so that the lambda can schedule itself again. It captures that
    // variable by reference, so the variable must live as long as the timer may fire.
    std::function<void(float)> again = [&](float) {
        if (++once < 3) s.schedule(again, &t.c, 0, 0, 0, false, "once");
    };
    // Repeat 0 means a single run. Runs one and two each schedule the same key anew from inside
    // the callback and the third does not, so five ticks give once == 3.
    s.schedule(again, &t.c, 0, 0, 0, false, "once");
    for (int i = 0; i < 5; ++i) s.update(0.1f);
    EXPECT_EQ(first, 0);
    // Two targets times five ticks. The key is unique per target only, so the timer of b did not
    // replace the one of a.
    EXPECT_EQ(second, 10);
    EXPECT_EQ(once, 3);
    s.unscheduleAllForTarget(&t.a);
    s.unscheduleAllForTarget(&t.b);
    s.update(0.1f);
    EXPECT_EQ(second, 10);
}

TEST(Scheduler, EmptyCallbacksAndNullTargetsAreIgnored) {
    Scheduler s;
    Targets t{};
    s.scheduleUpdate(nullptr, &t.a, 0, false);
    s.schedule([](float) {}, nullptr, 0, false, "k");
    EXPECT_FALSE(s.isUpdateScheduled(&t.a));
    EXPECT_FALSE(s.isScheduled("k", nullptr));
    s.update(-1);  // negative dt reads as 0
}

}  // namespace
