// Start-up and the menu on the headless host with the shipped assets (null
// renderer): a cold launch — every cache emptied, as in a new process — up
// to the first menu frame, and one idle frame of the menu once it is up.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/AppDelegate.h"
#include "data/GAMEDATA.h"
#include "gex/AudioMgr.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

eng::HeadlessOptions options() {
    eng::HeadlessOptions o;
    o.assetRoot = GLEAMDROP_ASSET_DIR;
    o.recordAudio = false;
    return o;
}

void BM_ColdLaunchToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        AppDelegate::resetProcessState();
        auto host = std::make_unique<eng::HeadlessHost>(options());
        state.ResumeTiming();
        auto app = std::make_unique<AppDelegate>();
        app->applicationDidFinishLaunching();
        host->step(0);
        state.PauseTiming();
        app.reset();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdLaunchToFirstMenuFrame)->Unit(benchmark::kMillisecond);

void BM_MenuIdleFrame(benchmark::State& state) {
    AppDelegate::resetProcessState();
    auto host = std::make_unique<eng::HeadlessHost>(options());
    auto app = std::make_unique<AppDelegate>();
    app->applicationDidFinishLaunching();
    // Past the panel's scale-in and the daily reset.
    for (int i = 0; i < 400; ++i) host->step(kDt);
    for (auto _ : state) host->step(kDt);
    app.reset();
    host.reset();
}
BENCHMARK(BM_MenuIdleFrame);

}  // namespace
