#pragma once
// The numbers of daily tasks. They are stored in the save record and
// written in the task pool of the data file: fixed for good. The tools'
// numbers (a TASK_TOOLS task's sub) are their rows of data/Tools.h.
#include "data/Tools.h"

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
