#pragma once
// The numbers of daily tasks and tools. They are stored in the save record
// and written in the task pool of the data file: fixed for good.

// A daily task's kind (taskData::main), as counted by GameLayer::updateTask.
enum TaskKind : int {
    TASK_POP_COLOUR = 1,  // pop tiles of one colour; sub is the colour 0-4
    TASK_LEVELS = 2,      // sub TASK_LEVELS_PASSED or TASK_LEVEL_REACHED
    TASK_SHOP = 4,        // purchases
    TASK_TOOLS = 5,       // sub is the ToolId used
};

// The parameter (sub) of a TASK_LEVELS task.
enum LevelTaskSub : int {
    TASK_LEVELS_PASSED = 0,  // + 1 per level passed
    TASK_LEVEL_REACHED = 1,  // raised to the new 0-based level when higher
};

// The board's tools, as a TASK_TOOLS task and the board's reports name them.
enum ToolId : int {
    TOOL_HAMMER = 1,
    TOOL_REARRANGE = 2,
};
