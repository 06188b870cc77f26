// Start-up's share of reading the shipped data files, and what one event
// post costs with the handful of listeners a screen registers.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/Config.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "gex/ConfigMgr.h"
#include "gex/EventMgr.h"

namespace {

void BM_ConfigLoadShippedData(benchmark::State& state) {
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
    for (auto _ : state) {
        // Both resets belong inside the loop: without them later rounds could find the data
        // already loaded. Their cost is therefore part of the time.
        Config::getInstance()->reset();
        gex::ConfigMgr::sharedConfigMgr()->purgeAll();
        Config::getInstance()->initLoading();
        benchmark::DoNotOptimize(Config::getInstance()->initLevel());
    }
    // Leaves no loaded configuration behind for benchmarks that run later in the same process.
    gex::ConfigMgr::purgeConfigMgr();
    Config::getInstance()->reset();
}
BENCHMARK(BM_ConfigLoadShippedData)->Unit(benchmark::kMicrosecond);

class Counter : public eng::Ref {
public:
    // Does next to nothing, so the time measured is mostly the dispatch. It ignores its argument,
    // which is why posting nullptr works.
    void onEvent(eng::Ref*) { ++count; }
    long count = 0;
};

void BM_PostEventToFourListeners(benchmark::State& state) {
    // A bus of its own, not the shared one, so only these four listeners are registered on it.
    gex::EventMgr bus;
    Counter listeners[4];
    for (Counter& c : listeners)
        bus.addEvent(gex::EXNODE_CLICK, &c, gex::eventHandler(&Counter::onEvent));
    for (auto _ : state) bus.postEvent(gex::EXNODE_CLICK, nullptr);
    benchmark::DoNotOptimize(listeners[0].count);
}
BENCHMARK(BM_PostEventToFourListeners);

}  // namespace
