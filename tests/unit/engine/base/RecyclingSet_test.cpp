#include "engine/base/RecyclingSet.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(RecyclingSet, ReusesTheNodesItLetGoAndReadsLikeAStdSet) {
    int cells[6] = {};
    eng::RecyclingSet<int> set;
    set.keepNodes(4);
    EXPECT_EQ(set.spareNodes(), 4u);

    set.insert(&cells[2]);
    set.insert(&cells[0]);
    EXPECT_FALSE(set.insert(&cells[2]).second) << "a member is not added twice";
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.spareNodes(), 2u);
    EXPECT_EQ(set.count(&cells[0]), 1u);
    EXPECT_EQ(set.count(&cells[1]), 0u);

    // Cleared, its nodes wait for the next members; refilled beyond them, it
    // makes new ones.
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.spareNodes(), 4u);
    const std::vector<int*> next = {&cells[5], &cells[1], &cells[3], &cells[4], &cells[0]};
    set.insert(next.begin(), next.end());
    EXPECT_EQ(set.spareNodes(), 0u);
    const std::set<int*> copy = set;
    EXPECT_EQ(copy, std::set<int*>(next.begin(), next.end()));

    // keepNodes counts the members too.
    set.keepNodes(6);
    EXPECT_EQ(set.spareNodes(), 1u);
}

}  // namespace
