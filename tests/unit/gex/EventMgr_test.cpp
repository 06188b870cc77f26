/*
 * Drives the event bus with listeners that write each call into one shared log, so comparing the
 * log with an expected list checks both which handlers ran and in what order. The fixture gives
 * each test a fresh log, bus and three listeners. Early tests cover registration, duplicates and
 * removal; later ones give a listener an action, so the bus is changed, posted to again or deleted
 * while a dispatch is still under way. The last two tests work without the fixture, on the shared
 * bus and on autoreleased argument objects.
 */
#include "gex/EventMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"

namespace {

// A listener that appends "<name>.<handler>" to a shared call log and runs an
// optional action, so tests can change the bus from inside a dispatch.
class Listener : public eng::Ref {
public:
    // The log is kept by reference, so it must outlive the listener.
    Listener(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}

    void onA(eng::Ref* arg) {
        _log.push_back(_name + ".a");
        lastArg = arg;
        // The action runs after the log entry is written, so calls it triggers through nested
        // posts appear behind this one.
        if (actionA) actionA();
    }
    void onB(eng::Ref*) {
        _log.push_back(_name + ".b");
        if (actionB) actionB();
    }

    std::function<void()> actionA;
    std::function<void()> actionB;
    eng::Ref* lastArg = nullptr;

private:
    std::string _name;
    std::vector<std::string>& _log;
};

const gex::EventHandler kA = gex::eventHandler(&Listener::onA);
const gex::EventHandler kB = gex::eventHandler(&Listener::onB);
const int kId = 42;

class EventMgrTest : public ::testing::Test {
protected:
    // Declared before the listeners because members are built in order and each listener binds to
    // this vector.
    std::vector<std::string> log;
    gex::EventMgr bus;
    Listener one{"one", log};
    Listener two{"two", log};
    Listener three{"three", log};
};

TEST_F(EventMgrTest, CallsListenersInRegistrationOrderWithTheArgument) {
    bus.addEvent(kId, &two, kA);
    bus.addEvent(kId, &one, kA);
    bus.addEvent(kId, &one, kB);
    bus.addEvent(kId + 1, &three, kA);
    // The pool keeps the autoreleased argument alive for the rest of the test, so its pointer can
    // still be compared after the post.
    eng::AutoreleasePool pool;
    gex::EventArg* arg = gex::EventArg::create("x");

    bus.postEvent(kId, arg);

    EXPECT_EQ(log, (std::vector<std::string>{"two.a", "one.a", "one.b"}));
    EXPECT_EQ(one.lastArg, arg);
    EXPECT_EQ(three.lastArg, nullptr);
}

TEST_F(EventMgrTest, NullArgumentIsPassedOn) {
    // Starts with a non-null value; otherwise the final null check would pass even if the handler
    // never stored its argument.
    one.lastArg = &two;
    bus.addEvent(kId, &one, kA);
    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(one.lastArg, nullptr);
}

TEST_F(EventMgrTest, PostingAnUnknownIdCallsNothingAndCreatesNoEntry) {
    bus.addEvent(kId, &one, kA);
    // Looking up an id for a post must not insert an empty list for it, or the count below would
    // be 2.
    bus.postEvent(kId + 7, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(bus.hasEvent(kId + 7));
    EXPECT_EQ(bus.eventCount(), 1u);
}

TEST_F(EventMgrTest, DuplicatesAreCalledTwiceAndRemovedOneAtATime) {
    bus.addEvent(kId, &one, kA);
    bus.addEvent(kId, &two, kA);
    bus.addEvent(kId, &one, kA);
    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.a", "two.a", "one.a"}));

    // The first equal entry goes; the order of the rest stays.
    bus.removeEvent(kId, &one, kA);
    // An assertion rather than an expectation, because the next lines index the list and must not
    // run on a shorter one.
    ASSERT_EQ(bus.listeners(kId).size(), 2u);
    EXPECT_EQ(bus.listeners(kId)[0].target, &two);
    EXPECT_EQ(bus.listeners(kId)[1].target, &one);
}

TEST_F(EventMgrTest, TargetAndHandlerTogetherIdentifyAListener) {
    bus.addEvent(kId, &one, kA);
    bus.addEvent(kId, &one, kB);
    bus.addEvent(kId, &two, kA);

    bus.removeEvent(kId, &one, kA);
    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.b", "two.a"}));

    // Pairs that were never registered, and ids without an entry: no-ops.
    bus.removeEvent(kId, &three, kA);
    // Here target and handler are each registered, but never as this pair, so a match on only one
    // of them would wrongly remove an entry.
    bus.removeEvent(kId, &two, kB);
    bus.removeEvent(kId + 1, &two, kA);
    EXPECT_EQ(bus.listeners(kId).size(), 2u);
    EXPECT_FALSE(bus.hasEvent(kId + 1));
}

TEST_F(EventMgrTest, RemovingTheLastListenerDropsTheId) {
    bus.addEvent(kId, &one, kA);
    bus.removeEvent(kId, &one, kA);
    EXPECT_FALSE(bus.hasEvent(kId));
    EXPECT_EQ(bus.eventCount(), 0u);
}

TEST_F(EventMgrTest, HandlerRemovingItselfIsCalledOnceAndLaterListenersStillRun) {
    bus.addEvent(kId, &one, kA);
    bus.addEvent(kId, &two, kA);
    // The removal shifts two into the slot that one held. A dispatch that simply stepped to the
    // next index would skip two in the first post.
    one.actionA = [&] { bus.removeEvent(kId, &one, kA); };

    bus.postEvent(kId, nullptr);
    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.a", "two.a", "two.a"}));
}

TEST_F(EventMgrTest, HandlerRemovingALaterListenerPreventsItsCall) {
    bus.addEvent(kId, &one, kA);
    bus.addEvent(kId, &two, kA);
    bus.addEvent(kId, &three, kA);
    // By the time one runs, two was already due in this post. Its absence from the log shows that
    // registration is checked again just before each call.
    one.actionA = [&] { bus.removeEvent(kId, &two, kA); };

    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.a", "three.a"}));
}

TEST_F(EventMgrTest, ListenerAddedDuringAPostWaitsForTheNextPost) {
    bus.addEvent(kId, &one, kA);
    one.actionA = [&] {
        bus.addEvent(kId, &two, kA);
        one.actionA = nullptr;
    };

    bus.postEvent(kId, nullptr);
    // The list already holds two at this point, yet the running post covers only the listeners
    // that were there when it began.
    EXPECT_EQ(log, (std::vector<std::string>{"one.a"}));
    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.a", "one.a", "two.a"}));
}

TEST_F(EventMgrTest, RemovingTheLastListenerEndsTheDispatch) {
    bus.addEvent(kId, &one, kA);
    bus.addEvent(kId, &two, kA);
    // two is removed first, then one removes itself: the id is gone and the
    // dispatch stops there.
    one.actionA = [&] {
        bus.removeEvent(kId, &two, kA);
        bus.removeEvent(kId, &one, kA);
    };

    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.a"}));
    EXPECT_FALSE(bus.hasEvent(kId));

    // A fresh list starts afterwards.
    bus.addEvent(kId, &three, kA);
    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.a", "three.a"}));
}

TEST_F(EventMgrTest, IdThatVanishesAndReturnsInsideAHandlerKeepsTheDispatchGoing) {
    bus.addEvent(kId, &one, kA);
    bus.addEvent(kId, &two, kA);
    // The id vanishes and comes back inside one handler: the live list has
    // two again, so two is still called (membership is checked live).
    one.actionA = [&] {
        bus.removeEvent(kId, &one, kA);
        bus.removeEvent(kId, &two, kA);
        bus.addEvent(kId, &two, kA);
    };
    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.a", "two.a"}));
}

TEST_F(EventMgrTest, PostsNestInsideHandlers) {
    const int inner = kId + 1;
    bus.addEvent(kId, &one, kA);
    bus.addEvent(kId, &three, kA);
    // Listener two uses handler b on this bus and handler a on the other, so the log tells which
    // manager made each call.
    bus.addEvent(inner, &two, kB);
    gex::EventMgr other;
    other.addEvent(inner, &two, kA);
    one.actionA = [&] {
        bus.postEvent(inner, nullptr);
        other.postEvent(inner, nullptr);
    };

    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.a", "two.b", "two.a", "three.a"}));
}

TEST_F(EventMgrTest, RecursivePostOfTheSameIdRunsToCompletionFirst) {
    bus.addEvent(kId, &one, kA);
    bus.addEvent(kId, &two, kA);
    int depth = 0;
    one.actionA = [&] {
        // The outer post and two nested ones make three levels. Each logs one.a on the way in, and
        // at depth 3 no further post is made. The innermost then reaches two first, and the other
        // two levels follow as they unwind, giving three one.a entries and then three two.a.
        if (++depth < 3) bus.postEvent(kId, nullptr);
    };
    bus.postEvent(kId, nullptr);
    EXPECT_EQ(log,
              (std::vector<std::string>{"one.a", "one.a", "one.a", "two.a", "two.a", "two.a"}));
}

TEST_F(EventMgrTest, DeletingTheManagerInsideAHandlerEndsThePost) {
    // A button's click handler that closes the dialog holding the button
    // destroys the button's private manager while it is posting.
    auto* owned = new gex::EventMgr();
    owned->addEvent(kId, &one, kA);
    owned->addEvent(kId, &two, kA);
    // Listener two is still registered when the manager is destroyed, so its absence from the log
    // shows that the post stops without going on through the dead manager's list.
    one.actionA = [&] { delete owned; };
    owned->postEvent(kId, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"one.a"}));
}

TEST(EventMgrShared, PurgeGivesAFreshEmptyBus) {
    std::vector<std::string> log;
    Listener one("one", log);
    // Puts a listener on the shared bus first, so that the zero count after the purge means
    // something.
    gex::EventMgr::sharedEventMgr()->addEvent(gex::EVENT_SDK_PAY, &one, kA);
    EXPECT_EQ(gex::EventMgr::sharedEventMgr(), gex::EventMgr::sharedEventMgr());

    gex::EventMgr::purgeEventMgr();
    gex::EventMgr* fresh = gex::EventMgr::sharedEventMgr();
    EXPECT_EQ(fresh->eventCount(), 0u);
    fresh->postEvent(gex::EVENT_SDK_PAY, nullptr);
    EXPECT_TRUE(log.empty());
    // The shared bus outlives a single test, so it is purged again to leave nothing behind for the
    // next one.
    gex::EventMgr::purgeEventMgr();
}

TEST(EventArgs, FactoriesHandBackAutoreleasedObjects) {
    // Must exist before the factories run, since they register their objects with the current
    // pool.
    eng::AutoreleasePool pool;
    gex::EventArg* arg = gex::EventArg::create("comobo");
    gex::Integer* box = gex::Integer::create(-3);
    EXPECT_EQ(arg->eventName, "comobo");
    EXPECT_EQ(box->getValue(), -3);
    EXPECT_TRUE(pool.contains(arg));
    EXPECT_TRUE(pool.contains(box));
}

}  // namespace
