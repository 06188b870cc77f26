// The counter itself: without it counting for real, the idle-frame tests
// would pass whatever the frames do.
#include "alloc/AllocCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Kept out of the optimiser's sight, so the allocations below happen.
void* volatile g_sink;

TEST(AllocCounter, CountsEveryKindOfAllocationOfThisThreadOnly) {
    {
        alloccount::Scope count;
        EXPECT_EQ(count.count(), 0u);
    }
    {
        alloccount::Scope count;
        auto p = std::make_unique<int>(7);
        g_sink = p.get();
        EXPECT_EQ(count.count(), 1u) << "operator new";
    }
    {
        alloccount::Scope count;
        void* p = std::malloc(100);
        g_sink = p;
        p = std::realloc(p, 10000);
        g_sink = p;
        std::free(p);
        void* q = std::calloc(4, 8);
        g_sink = q;
        std::free(q);
        EXPECT_EQ(count.count(), 3u) << "malloc, realloc, calloc";
    }
    {
        std::string shortText = "fits";
        alloccount::Scope count;
        std::string copy = shortText;  // in the string's own buffer
        g_sink = &copy;
        EXPECT_EQ(count.count(), 0u);
    }
    {
        std::thread other;
        alloccount::Scope count;
        const uint64_t before = count.count();  // the thread's start allocates here
        other = std::thread([] { g_sink = new std::vector<int>(1000); });
        other.join();
        const uint64_t mine = count.count() - before;
        delete static_cast<std::vector<int>*>(g_sink);
        EXPECT_LE(mine, 2u) << "the other thread's allocations are its own";
    }
}

TEST(AllocCounter, TellsWhereTheAllocationsCameFrom) {
    alloccount::start(true);
    auto p = std::make_unique<std::vector<int>>(10);
    g_sink = p.get();
    alloccount::stop();
    EXPECT_EQ(alloccount::count(), 2u);
    const std::string where = alloccount::describe();
    EXPECT_NE(where.find("bytes"), std::string::npos) << where;
    EXPECT_NE(where.find("AllocCounter_test.cpp"), std::string::npos) << where;
}

}  // namespace
