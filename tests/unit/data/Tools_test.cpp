// The tool table: one row a tool, each number and name its own. Two rows
// sharing a counter key, a button or a key would make one tool spend or
// press the other's.
#include "data/Tools.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ToolTable, EveryToolHasItsOwnNumberCounterButtonLabelAndKey) {
    std::set<int> ids;
    std::set<std::string> counters, buttons, labels;
    std::set<char> keys;
    for (const ToolRow& tool : kToolTable) {
        SCOPED_TRACE(tool.counterKey);
        EXPECT_TRUE(ids.insert(tool.id).second);
        EXPECT_TRUE(counters.insert(tool.counterKey).second);
        EXPECT_TRUE(buttons.insert(tool.button).second);
        EXPECT_TRUE(labels.insert(tool.countLabel).second);
        EXPECT_TRUE(keys.insert(tool.key).second);
        EXPECT_TRUE(tool.key >= 'A' && tool.key <= 'Z') << "a letter key";
        EXPECT_EQ(findTool(tool.id), &tool);
        EXPECT_GT(tool.startingCount, 0);
        EXPECT_GT(tool.bundleCount, 0);
    }
    EXPECT_EQ(findTool(0), nullptr);
    EXPECT_EQ(findTool(99), nullptr);
    // The stored numbers and keys stay what players' devices hold.
    EXPECT_EQ(std::string(toolRow(TOOL_HAMMER).counterKey), "newHammerNum");
    EXPECT_EQ(std::string(toolRow(TOOL_REARRANGE).counterKey), "newResetNum");
}
