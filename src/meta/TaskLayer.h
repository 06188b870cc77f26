#pragma once
// The daily tasks: the draw of three tasks of different kinds from the
// configured pool, the menu's badge count, and the dialog that lists the
// tasks and hands out their awards.
#include <map>
#include <optional>
#include <string>

#include "data/GAMEDATA.h"
#include "gex/EditorMgr.h"
#include "gex/Form.h"

class TaskLayer : public gex::Form {
public:
    // A new autoreleased dialog, or null. The caller adds it: the menu to
    // itself at z-order 12, the pause dialog to its own parent at 31.
    static TaskLayer* create();
    bool init() override;

    // Draws three new tasks of three different kinds, progress 0, and
    // clears today_task. The generator is seeded with the current time in
    // seconds. A pool with fewer than three kinds cannot yield three
    // different ones; the draw then stops after the kinds it has (see the
    // .cpp) instead of looping for ever.
    static void getRandom3Task();
    // 0 while there are no tasks or a draw is pending (today_task); else how
    // many of tasks 1-3 are completed and not yet collected.
    static int updateCompletedTaskNum();
    // Adds the award to the player's lucky stars, hammers or rearrangements
    // (an unknown type counts as lucky stars); skipped when the total would
    // go below zero. No award (an absent task) adds nothing.
    static void getAward(const std::optional<taskAward>& award);

    // Click handlers.
    void getTaskAward1(eng::Ref* sender);
    void getTaskAward2(eng::Ref* sender);
    void getTaskAward3(eng::Ref* sender);
    void refeshTask(eng::Ref* sender);
    void backToBefore(eng::Ref* sender);

    // Fills the three rows from the stored tasks.
    void updateTaskUI();

    // Opacity of the black layer behind the dialog.
    static constexpr uint8_t kShadeOpacity = 150;

    // The named nodes of "ui/quest.gui".

private:
    void collect(int key);
};
