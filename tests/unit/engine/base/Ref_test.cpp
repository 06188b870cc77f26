/*
 * Checks when reference-counted objects die. A factory-made object belongs to the current
 * autorelease pool, which gives up its reference when it is cleared or destroyed; a retain or a
 * RefPtr keeps the object alive beyond that. A static count of live objects shows the moment of
 * destruction, and since tests share it, each test that uses it must bring it back to zero.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

namespace {

struct Tracked : eng::Ref {
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    bool init() { return true; }
};
int Tracked::alive = 0;

struct FailsInit : eng::Ref {
    bool init(bool ok) { return ok; }
};

TEST(Ref, AutoreleasedObjectDiesWhenPoolDrainsUnlessRetained) {
    auto* pool = eng::AutoreleasePool::current();
    Tracked* kept = eng::createAutoreleased<Tracked>();
    Tracked* dropped = eng::createAutoreleased<Tracked>();
    (void)dropped;
    kept->retain();
    EXPECT_EQ(Tracked::alive, 2);
    pool->clear();
    EXPECT_EQ(Tracked::alive, 1);
    // The pool's reference is gone and the one from retain() is left.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, FactoryReturnsNullWhenInitFails) {
    EXPECT_EQ(eng::createAutoreleased<FailsInit>(false), nullptr);
    EXPECT_NE(eng::createAutoreleased<FailsInit>(true), nullptr);
    eng::AutoreleasePool::current()->clear();
}

TEST(Ref, NestedPoolReleasesOnlyItsOwnObjects) {
    Tracked* outer = eng::createAutoreleased<Tracked>();
    {
        // While it lives, this pool is the current one and takes the next object. The outer object
        // stays with the frame pool.
        eng::AutoreleasePool inner;
        eng::createAutoreleased<Tracked>();
        EXPECT_EQ(Tracked::alive, 2);
    }
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_TRUE(eng::AutoreleasePool::framePool()->contains(outer));
    eng::AutoreleasePool::framePool()->clear();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(RefPtr, RetainsWhileHeldAndReleasesOnReset) {
    eng::RefPtr<Tracked> p = eng::createAutoreleased<Tracked>();
    eng::AutoreleasePool::current()->clear();
    EXPECT_EQ(Tracked::alive, 1);
    eng::RefPtr<Tracked> q = p;
    EXPECT_EQ(p->getReferenceCount(), 2u);
    // The move gives up q's own reference and takes over p's, so the count falls from 2 to 1.
    q = std::move(p);
    EXPECT_FALSE(p);
    EXPECT_EQ(q->getReferenceCount(), 1u);
    q.reset();
    EXPECT_EQ(Tracked::alive, 0);
}

}  // namespace
