// The action pool: a block is never handed out twice while in use, blocks
// keep what is written into them, and freed blocks come back first.
#include "engine/actions/ActionPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"

namespace eng {
namespace {

struct Held {
    unsigned char* p;
    size_t size;
    unsigned char mark;
};

bool intact(const Held& h) {
    for (size_t i = 0; i < h.size; ++i)
        if (h.p[i] != h.mark) return false;
    return true;
}

TEST(ActionPool, LiveBlocksNeverOverlapAndKeepTheirBytesThroughFreesAndReuse) {
    // Sizes across the classes, the edges of a class and past the largest.
    const size_t sizes[] = {1, 15, 16, 17, 40, 64, 100, 128, 200, 255, 256, 257, 1000};
    std::vector<Held> held;
    unsigned char mark = 1;
    auto take = [&](size_t size) {
        auto* p = static_cast<unsigned char*>(actionpool::allocate(size));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
        std::memset(p, mark, size);
        held.push_back({p, size, mark});
        mark = static_cast<unsigned char>(mark % 250 + 1);
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i)
            for (size_t size : sizes) take(size);
        // Free every other block, then fill the gaps again.
        std::vector<Held> kept;
        for (size_t i = 0; i < held.size(); ++i) {
            if (i % 2)
                actionpool::release(held[i].p, held[i].size);
            else
                kept.push_back(held[i]);
        }
        held.swap(kept);
        for (const Held& h : held) ASSERT_TRUE(intact(h)) << "a freed neighbour spoiled a block";
    }
    for (int i = 0; i < 100; ++i)
        for (size_t size : sizes) take(size);
    // No two live blocks share a byte.
    std::vector<std::pair<uintptr_t, uintptr_t>> spans;
    for (const Held& h : held)
        spans.emplace_back(reinterpret_cast<uintptr_t>(h.p),
                           reinterpret_cast<uintptr_t>(h.p) + h.size);
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        ASSERT_LE(spans[i - 1].second, spans[i].first) << "two live blocks overlap";
    for (const Held& h : held) ASSERT_TRUE(intact(h));
    for (const Held& h : held) actionpool::release(h.p, h.size);
}

TEST(ActionPool, AFreedBlockIsTheNextOfItsSizeAndReserveFillsTheList) {
    actionpool::reserve(16, 1);
    if (actionpool::freeCount(16) == 0) GTEST_SKIP() << "built without the pool (sanitizers)";
    void* a = actionpool::allocate(48);
    actionpool::release(a, 48);
    EXPECT_EQ(actionpool::allocate(40), a) << "same size class, most recently freed first";
    actionpool::release(a, 40);

    actionpool::reserve(96, 500);
    const size_t before = actionpool::freeCount(96);
    EXPECT_GE(before, 500u);
    std::vector<void*> blocks;
    for (int i = 0; i < 500; ++i) blocks.push_back(actionpool::allocate(96));
    EXPECT_EQ(actionpool::freeCount(96), before - 500) << "reserved blocks served the burst";
    for (void* b : blocks) actionpool::release(b, 96);
    EXPECT_EQ(actionpool::freeCount(96), before);
    EXPECT_EQ(actionpool::freeCount(4096), 0u) << "large blocks are not pooled";
}

TEST(ActionPool, ActionsAndTheirStepListsLiveInItAndDieWhole) {
    // Sequences and spawns of every length, nested, made and dropped in
    // turns: each keeps its own steps (a block reused too early would show
    // another sequence's steps or durations here).
    for (int round = 0; round < 3; ++round) {
        AutoreleasePool pool;
        std::vector<Sequence*> sequences;
        for (int n = 0; n < 40; ++n) {
            std::vector<FiniteTimeAction*> steps;
            for (int i = 0; i <= n % 9; ++i)
                steps.push_back(i % 3 == 2 ? static_cast<FiniteTimeAction*>(Spawn::create(
                                                 DelayTime::create(0.5f), Show::create()))
                                           : DelayTime::create(0.25f));
            Sequence* s = Sequence::create(steps);
            s->retain();
            sequences.push_back(s);
        }
        for (int n = 0; n < 40; ++n) {
            const int count = n % 9 + 1;
            float expected = 0;
            for (int i = 0; i < count; ++i) expected += i % 3 == 2 ? 0.5f : 0.25f;
            EXPECT_EQ(sequences[size_t(n)]->getActionCount(), size_t(count));
            EXPECT_FLOAT_EQ(sequences[size_t(n)]->getDuration(), expected);
            if (n % 2) {
                sequences[size_t(n)]->release();
                sequences[size_t(n)] = nullptr;
            }
        }
        pool.clear();
        for (Sequence* s : sequences)
            if (s) s->release();
    }
}

}  // namespace
}  // namespace eng
