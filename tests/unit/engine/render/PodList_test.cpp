#include "engine/render/PodList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

using eng::PodList;

// Growing past the capacity many times over keeps every item in order,
// whichever way the items came in; clearing and truncating keep the storage.
TEST(PodList, GrowsKeepingItsItemsAndClearsWithoutLettingGo) {
    PodList<uint32_t> list;
    uint32_t next = 0;
    for (int round = 0; round < 200; ++round) {
        const uint32_t run[3] = {next, next + 1, next + 2};
        list.append(run, 3);
        uint32_t* room = list.extend(2);
        room[0] = next + 3;
        room[1] = next + 4;
        next += 5;
    }
    list.append(nullptr, 0);
    ASSERT_EQ(list.size(), 1000u);
    for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(list[i], i);

    list.truncate(5000);
    EXPECT_EQ(list.size(), 1000u);
    list.truncate(10);
    EXPECT_EQ(list.size(), 10u);
    EXPECT_EQ(list[9], 9u);
    const size_t capacity = list.capacity();
    const uint32_t* storage = list.data();
    list.clear();
    EXPECT_TRUE(list.empty());
    list.extend(capacity);
    EXPECT_EQ(list.data(), storage);

    PodList<uint32_t> moved(std::move(list));
    EXPECT_EQ(moved.size(), capacity);
    EXPECT_EQ(moved.data(), storage);
    EXPECT_TRUE(list.empty());
}

}  // namespace
