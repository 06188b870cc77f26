/*
 * Draws the daily tasks, shows them in three rows and pays out their awards. Tasks live in
 * GAMEDATA under the keys 1 to 3, and the same number picks the row's widgets, so drawing, display
 * and collecting all meet through that key. The static functions need no open dialog: the menu
 * uses them to draw tasks on a new day and to count completed ones for its badge. A click on a
 * row's button goes through collect, which pays, marks the task and repaints that button.
 */
#include "meta/TaskLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "data/Config.h"
#include "engine/base/Clock.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LayerColor.h"
#include "gex/ExNode.h"
#include "gex/Utils.h"

namespace {

// Both the number of keys in the task map and the number of rows in the layout; a fourth task
// would also need its own widgets, subscription and click handler.
constexpr int kTaskCount = 3;
const char* const kEnablePicture = "enable_mission.png";
const char* const kDisablePicture = "disable_mission.png";
const char* const kCollectedPicture = "already_mission.png";

// rowName("_btn_get0", 2) gives "_btn_get02". The zero belongs to the prefix, so this fits
// one-digit rows only.
std::string rowName(const char* prefix, int i) {
    return prefix + gex::int2str(i);
}

void setText(const gex::EditorWidget& w, const std::string& text) {
    // The layout may use either label type for a text; other widgets are left alone.
    if (eng::LabelBMFont* label = w.asLabelBMFont()) {
        label->setString(text);
    } else if (eng::LabelAtlas* atlas = w.asLabelAtlas()) {
        atlas->setString(text);
    }
}

void setButton(const gex::EditorWidget& w, const char* picture, bool touchable) {
    gex::ExNode* button = w.asExNode();
    if (!button) return;
    // Picture and touchability change in one place, so a button's look cannot disagree with what a
    // press does.
    button->changeBack(gex::safeSpriteFrame(picture));
    button->touchAble = touchable;
}

}  // namespace

TaskLayer* TaskLayer::create() {
    return eng::createAutoreleased<TaskLayer>();
}

bool TaskLayer::init() {
    if (!gex::Form::init()) return false;
    GAMEDATA* data = GAMEDATA::getInstance();
    data->lastScreen = data->curScreen;
    data->curScreen = GAMEDATA::SCREEN_TASK;

    uiMap = gex::EditorMgr::sharedEditorMgr()->loadUI(this, "ui/quest.gui");
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, kShadeOpacity)), -1);
    // Comes after loadUI because it writes to the widgets found there.
    updateTaskUI();

    subscribe("_btn_know", &TaskLayer::backToBefore);
    subscribe("_btn_get01", &TaskLayer::getTaskAward1);
    subscribe("_btn_get02", &TaskLayer::getTaskAward2);
    subscribe("_btn_get03", &TaskLayer::getTaskAward3);
    subscribe("_btn_refresh", &TaskLayer::refeshTask);
    return true;
}

void TaskLayer::getRandom3Task() {
    GAMEDATA* data = GAMEDATA::getInstance();
    Config* config = Config::getInstance();
    if (!data->isHaveTask()) data->initTaskData();
    // Marks the draw as done. While this flag is set updateCompletedTaskNum returns 0, so the new
    // tasks would never show up in the menu's badge.
    data->today_task = false;
    srand48(static_cast<long>(eng::Clock::get().now()));
    const int n = config->getSizeTaskContent();
    data->clearMapTask();

    // Three different kinds are drawn from the pool. A damaged pool with
    // fewer kinds would make the draw below spin for ever (and an empty one
    // divide by zero), so the draw stops at the number of kinds there are.
    std::set<int> kinds;
    // A pool whose main values are 1, 1 and 2 has two kinds, so wanted is 2 and key 3 stays empty;
    // updateTaskUI then blanks the third row.
    for (int i = 0; i < n; ++i) kinds.insert(config->getTaskContent(i).main);
    const int wanted = std::min<int>(kTaskCount, static_cast<int>(kinds.size()));

    int k = 0;
    while (k < wanted) {
        const taskContent candidate = config->getTaskContent(static_cast<int>(lrand48() % n));
        // A rejected candidate leaves k as it is and another is drawn. k is raised before storing,
        // so the tasks get the keys 1, 2 and 3 that the rows expect.
        if (data->checkMapTaskByKey(candidate)) {
            ++k;
            data->setMapTaskByKey(k, candidate);
        }
    }
}

int TaskLayer::updateCompletedTaskNum() {
    GAMEDATA* data = GAMEDATA::getInstance();
    // While a new draw is due, yesterday's completed tasks do not count, which keeps the menu's
    // badge hidden.
    if (!data->isHaveTask() || data->today_task) return 0;
    int n = 0;
    for (int key = 1; key <= kTaskCount; ++key)
        if (data->getMapTaskIsCompletedByKey(key)) ++n;
    return n;
}

void TaskLayer::getAward(const std::optional<taskAward>& award) {
    if (!award) return;
    GAMEDATA* data = GAMEDATA::getInstance();
    // Lucky stars are the default: any award type other than "Hammer" or "Reset" is paid in stars.
    int* total = &data->num_lucy_star;
    if (award->award_type == "Hammer") {
        total = &data->num_hammer;
    } else if (award->award_type == "Reset") {
        total = &data->num_reset;
    }
    // Summed in 64 bits so a huge configured award cannot wrap the count.
    const long long sum = static_cast<long long>(*total) + award->award_num;
    // A sum out of range leaves the count unchanged; it is not clamped.
    if (sum < 0 || sum > INT32_MAX) return;
    *total = static_cast<int>(sum);
}

void TaskLayer::updateTaskUI() {
    GAMEDATA* data = GAMEDATA::getInstance();
    for (int i = 1; i <= kTaskCount; ++i) {
        const GAMEDATA::taskData* task = data->getMapTaskByKey(i);
        if (!task) {
            // A damaged pool can leave a row without a task: show it empty and inert.
            setText(widget(rowName("_xx_0", i)), "");
            setText(widget(rowName("_text0", i)), "");
            setText(widget(rowName("_percent0", i)), "");
            setButton(widget(rowName("_btn_get0", i)), kDisablePicture, false);
            continue;
        }
        const bool collected = data->getMapTaskIsGettedByKey(i);
        setText(widget(rowName("_xx_0", i)), ":" + gex::int2str(task->award_num));
        setText(widget(rowName("_text0", i)), task->dec);
        // A collected task shows its full count whatever completed holds, so with count 5 it reads
        // "5/5".
        const int shown = collected ? task->count : task->completed;
        setText(widget(rowName("_percent0", i)),
                gex::int2str(shown) + "/" + gex::int2str(task->count));
        const gex::EditorWidget button = widget(rowName("_btn_get0", i));
        if (data->getMapTaskIsCompletedByKey(i)) {
            setButton(button, kEnablePicture, true);
        } else {
            setButton(button, kDisablePicture, false);
        }
        // Runs last so that it overrides both branches above: a collected task gets its own
        // picture and cannot be pressed.
        if (collected) setButton(button, kCollectedPicture, false);
    }
}

void TaskLayer::collect(int key) {
    GAMEDATA* data = GAMEDATA::getInstance();
    // The button is touchable only while the task is completed and not
    // collected; checked again so a stale press cannot pay out twice.
    if (!data->getMapTaskIsCompletedByKey(key)) return;
    getAward(data->getMapTaskAward(key));
    // This mark is what makes the check above refuse a second press on the same task.
    data->setMapTaskCompletedbyKey(key);
    setButton(widget(rowName("_btn_get0", key)), kCollectedPicture, false);
}

void TaskLayer::getTaskAward1(eng::Ref*) {
    collect(1);
}
void TaskLayer::getTaskAward2(eng::Ref*) {
    collect(2);
}
void TaskLayer::getTaskAward3(eng::Ref*) {
    collect(3);
}

void TaskLayer::refeshTask(eng::Ref*) {
    // Replaces all the tasks at once, whether or not a new day has begun.
    getRandom3Task();
    GAMEDATA* data = GAMEDATA::getInstance();
    for (int i = 1; i <= kTaskCount; ++i) {
        const GAMEDATA::taskData* task = data->getMapTaskByKey(i);
        setText(widget(rowName("_xx_0", i)), task ? gex::int2str(task->award_num) : "");
        setText(widget(rowName("_text0", i)), task ? task->dec : "");
        setText(widget(rowName("_percent0", i)),
                task ? gex::int2str(task->completed) + "/" + gex::int2str(task->count) : "");
        // Freshly drawn tasks have nothing to collect, so every button is disabled without asking
        // for the task's state. This also clears a collected picture left from the previous set.
        setButton(widget(rowName("_btn_get0", i)), kDisablePicture, false);
    }
}

void TaskLayer::backToBefore(eng::Ref*) {
    removeFromParentAndCleanup(true);
}
