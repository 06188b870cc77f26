#include "data/SaveFields.h"

namespace {

using Read = SaveField::Read;

// Only the guide step 5 is worth resuming; every other step restarts.
int guideStepWritten(int step) {
    return step == 5 ? 5 : -1;
}

}  // namespace

void SaveField::reset(GAMEDATA& gd) const {
    switch (kind) {
        case Kind::Int:
            gd.*intField = startInt;
            break;
        case Kind::Bool:
            gd.*boolField = startBool;
            break;
        case Kind::Text:
            gd.*textField = startText;
            break;
    }
}

const std::vector<SaveField>& saveFields() {
    using F = SaveField;
    using G = GAMEDATA;
    // The order and the keys are those of every record ever stored: append only.
    static const std::vector<SaveField> fields = {
        // The best score is shown and compared, never summed past a level's
        // worth: kept within kMaxScore.
        F::integer("histroy", &G::histroy, Read::Always, 0, 0, G::kMaxScore),
        F::integer("cur_level", &G::cur_level, Read::WithGame, 0),
        F::integer("cur_score", &G::cur_score, Read::WithGame, 0),
        F::integer("cur_start_score", &G::cur_start_score, Read::WithGame, 0),
        F::boolean("can_continue", &G::can_continue, Read::GameFlag, false),
        F::integer("touch_mode", &G::touch_mode, Read::WhenPresent, 1).asFlag(),
        F::text("last_time", &G::last_time, Read::WhenPresent, "2015-1-1 12:0:0"),
        F::boolean("today_task", &G::today_task, Read::WhenPresent, true),
        F::boolean("today_load_award", &G::today_load_award, Read::WhenPresent, true),
        F::integer("get_loadawrad", &G::get_loadawrad, Read::WhenPresent, 0),
        // Item counters are spent and topped up by sums: clamped to 0..kMaxCount.
        F::integer("num_lucy_star", &G::num_lucy_star, Read::WhenPresent, 0, 0, G::kMaxCount),
        F::integer("num_reset", &G::num_reset, Read::WhenPresent, 0, 0, G::kMaxCount),
        F::integer("num_hammer", &G::num_hammer, Read::WhenPresent, 0, 0, G::kMaxCount),
        F::boolean("has_Resetted", &G::has_Resetted, Read::WhenPresent, false),
        F::integer("matrix_state", &G::matrix_state, Read::WithGameWhenPresent, 0),
        F::integer("left_star_sum", &G::left_star_sum, Read::WithGameWhenPresent, 0),
        F::integer("cur_new_step", &G::cur_new_step, Read::WhenPresent, -1)
            .writtenAs(guideStepWritten),
        F::boolean("new_gift", &G::new_gift, Read::WhenPresent, false),
    };
    return fields;
}
