// The player-state reader: whatever JSON text a record holds, reading it
// leaves a state within the documented ranges, with a whole grid or none,
// and that state writes a record which reads back to the same state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/GAMEDATA.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"

namespace {

void setUpOnce() {
    static const bool done = [] {
        eng::setLogSink([](const std::string&) {});  // every damaged record logs
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
        // The tile pictures, as start-up loads them before the record is read.
        return eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/newPic.plist");
    }();
    if (!done) std::abort();
}

bool inRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

void checkState(const GAMEDATA& gd) {
    if (!inRange(gd.histroy, 0, GAMEDATA::kMaxScore)) std::abort();
    for (int n : {gd.num_lucy_star, gd.num_reset, gd.num_hammer}) {
        if (!inRange(n, 0, GAMEDATA::kMaxCount)) std::abort();
    }
    if (gd.haveReadLevels.size() > static_cast<size_t>(GAMEDATA::kMaxLevelList)) std::abort();
    if (!gd.taskMap.empty() && gd.taskMap.size() != 3) std::abort();
    for (const auto& [key, task] : gd.taskMap) {
        if (!inRange(key, 1, 3) || !inRange(task.completed, -1, GAMEDATA::kMaxCount) ||
            !inRange(task.count, 0, GAMEDATA::kMaxCount))
            std::abort();
    }
    int tiles = 0;
    for (const auto& row : gd.stars) {
        for (const auto& cell : row) tiles += cell ? 1 : 0;
    }
    if (gd.can_continue) {
        if (gd.outOfRangeMember() || tiles != GAMEDATA::kRows * GAMEDATA::kCols) std::abort();
    } else if (tiles != 0 || gd.cur_level != 0 || gd.cur_score != 0 || gd.cur_start_score != 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    eng::AutoreleasePool pool;
    GAMEDATA& gd = *GAMEDATA::getInstance();
    gd.init();
    gd.applyJsonText(std::string(reinterpret_cast<const char*>(data), size));
    checkState(gd);

    const std::string written = gd.toJsonText();
    gd.init();
    gd.applyJsonText(written);
    checkState(gd);
    if (gd.toJsonText() != written) std::abort();
    gd.init();  // the tiles go with this input's pool
    return 0;
}
