#pragma once
// The board's tools as the rest of the game knows them, one row a tool:
// its number in task progress, the settings-store key of the count left,
// the counts the first launch and one shop purchase give, and the game
// screen's button, count label and key. The first launch, the shop, the
// game screen and the board all read their tool's numbers and names here,
// so a new tool writes them once. Numbers and keys are stored (task
// records, players' settings): never change one, only add rows.

// A tool's number, as a TASK_TOOLS task (TaskKind.h) and the board's
// reports name it, and as GameDelegate::refreshUINum asks for its count.
enum ToolId : int {
    TOOL_HAMMER = 1,
    TOOL_REARRANGE = 2,
};

struct ToolRow {
    ToolId id;
    const char* counterKey;  // the settings-store key of the count left
    int startingCount;       // given at the first launch
    int bundleCount;         // added by one shop purchase
    const char* button;      // the game screen's button (layout name)
    const char* countLabel;  // its count label (layout name)
    char key;                // the key that presses the button
};

inline constexpr ToolRow kToolTable[] = {
    {TOOL_HAMMER, "newHammerNum", 5, 10, "_item_hammer", "_hammerNum", 'H'},
    {TOOL_REARRANGE, "newResetNum", 5, 10, "_item_reset", "_resetNum", 'R'},
};

// The row of a tool; null for a number no tool has.
constexpr const ToolRow* findTool(int id) {
    for (const ToolRow& row : kToolTable)
        if (row.id == id) return &row;
    return nullptr;
}
// The row of a tool the game has.
constexpr const ToolRow& toolRow(ToolId id) {
    return *findTool(id);
}
