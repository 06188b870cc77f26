// What saving and restoring the player's record costs, whole and by stage:
// building the JSON text, enciphering and encoding it, storing it (the file
// case includes the settings store's atomic replace with its fsyncs), and
// reading it back into a fresh grid of tiles.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "board/Star.h"
#include "data/GAMEDATA.h"
#include "data/SaveCipher.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"

namespace {

// A continued game with three tasks, two used layouts and a full grid: the
// biggest record the game writes.
void fillFullState(GAMEDATA& gd) {
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/newPic.plist");
    gd.init();
    gd.histroy = 98765;
    gd.cur_level = 6;
    gd.cur_score = 43210;
    gd.cur_start_score = 40000;
    gd.can_continue = true;
    gd.touch_mode = 0;
    gd.last_time = "2026-12-22 23:59:59";
    gd.num_lucy_star = 17;
    gd.taskMap[1] = {1, 3, "Pop 50 red tiles", "Hammer", 2, 50, 12};
    gd.taskMap[2] = {2, 0, "Reach level 5", "LuckyStar", 30, 5, -1};
    gd.taskMap[3] = {4, 1, "Use the hammer", "Reset", 1, 1, 1};
    gd.addToHaveReadLevel(12);
    gd.addToHaveReadLevel(3);
    for (int r = 0; r < GAMEDATA::kRows; ++r) {
        for (int c = 0; c < GAMEDATA::kCols; ++c) {
            Star* s = Star::create(static_cast<Star::StarColor>((r * 3 + c) % 5));
            if (!s) continue;
            s->row = r;
            s->col = c;
            s->selected = (c % 4) == 0;
            s->state = StarState::STOP;
            gd.stars[r][c] = s;
        }
    }
}

// The settings store on a file in a fresh temporary folder, like the desktop's.
class FileStore {
public:
    FileStore() {
        char tmpl[] = "/tmp/gleamdrop-save-bench-XXXXXX";
        if (::mkdtemp(tmpl)) _dir = tmpl;
        eng::SettingsStore::getInstance().open(
            std::make_unique<eng::FileSettingsBackend>(_dir + "/settings"));
    }
    ~FileStore() {
        eng::SettingsStore::getInstance().open(nullptr);
        ::unlink((_dir + "/settings").c_str());
        ::unlink((_dir + "/settings.tmp").c_str());
        ::rmdir(_dir.c_str());
    }
    bool ok() const { return !_dir.empty(); }

private:
    std::string _dir;
};

void BM_SaveFullState_File(benchmark::State& state) {
    eng::AutoreleasePool pool;
    FileStore store;
    if (!store.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    GAMEDATA& gd = *GAMEDATA::getInstance();
    fillFullState(gd);
    for (auto _ : state) {
        ++gd.cur_score;  // a real change every time
        gd.save();
    }
    state.counters["record_chars"] =
        static_cast<double>(eng::SettingsStore::getInstance().getString("res").size());
    gd.init();
}
BENCHMARK(BM_SaveFullState_File)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SaveFullState_Memory(benchmark::State& state) {
    eng::AutoreleasePool pool;
    eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
    GAMEDATA& gd = *GAMEDATA::getInstance();
    fillFullState(gd);
    for (auto _ : state) {
        ++gd.cur_score;
        gd.save();
    }
    gd.init();
    eng::SettingsStore::getInstance().open(nullptr);
}
BENCHMARK(BM_SaveFullState_Memory)->Unit(benchmark::kMicrosecond);

void BM_SaveStage_BuildJson(benchmark::State& state) {
    eng::AutoreleasePool pool;
    GAMEDATA& gd = *GAMEDATA::getInstance();
    fillFullState(gd);
    for (auto _ : state) benchmark::DoNotOptimize(gd.toJsonText());
    state.counters["json_bytes"] = static_cast<double>(gd.toJsonText().size());
    gd.init();
}
BENCHMARK(BM_SaveStage_BuildJson)->Unit(benchmark::kMicrosecond);

void BM_SaveStage_EncipherAndEncode(benchmark::State& state) {
    eng::AutoreleasePool pool;
    GAMEDATA& gd = *GAMEDATA::getInstance();
    fillFullState(gd);
    const std::string json = gd.toJsonText();
    for (auto _ : state) benchmark::DoNotOptimize(xxtea_encrypt(json, xxtee_key));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
    gd.init();
}
BENCHMARK(BM_SaveStage_EncipherAndEncode)->Unit(benchmark::kMicrosecond);

// Start-up's read: settings string, decode, decipher, parse, 100 new tiles.
void BM_ReadFullState(benchmark::State& state) {
    eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
    GAMEDATA& gd = *GAMEDATA::getInstance();
    {
        eng::AutoreleasePool pool;
        fillFullState(gd);
        gd.save();
        gd.init();
    }
    for (auto _ : state) {
        eng::AutoreleasePool pool;  // the new tiles are autoreleased, as in a frame
        gd.readJson();
        if (!gd.can_continue) state.SkipWithError("the record did not read back");
        gd.init();
    }
    eng::SettingsStore::getInstance().open(nullptr);
}
BENCHMARK(BM_ReadFullState)->Unit(benchmark::kMicrosecond);

void BM_ReadStage_DecodeAndDecipher(benchmark::State& state) {
    eng::AutoreleasePool pool;
    GAMEDATA& gd = *GAMEDATA::getInstance();
    fillFullState(gd);
    const std::string stored = xxtea_encrypt(gd.toJsonText(), xxtee_key);
    for (auto _ : state) benchmark::DoNotOptimize(xxtea_decrypt(stored, xxtee_key));
    gd.init();
}
BENCHMARK(BM_ReadStage_DecodeAndDecipher)->Unit(benchmark::kMicrosecond);

}  // namespace
