// Start-up and the menu on the headless host with the shipped assets (null
// renderer): a cold launch — every cache emptied, as in a new process — up
// to the first menu frame, and one idle frame of the menu once it is up.
// Last, the menu's frames drawn for real (software GL, as on the desktop
// without a GPU) while the shop icon moves. The first frame and the menu's
// frames are also drawn by the renderer's own software back end.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "data/GAMEDATA.h"
#include "engine/core/Director.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Renderer.h"
#include "gex/AudioMgr.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/OffscreenGL.h"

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

// The same with the first menu frame drawn whole by the renderer's software
// back end, as a desktop without a GPU shows it.
void BM_ColdLaunchToFirstMenuFrameSoftware(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        AppDelegate::resetProcessState();
        auto host = std::make_unique<eng::HeadlessHost>(options());
        auto renderer = std::make_unique<eng::Renderer>(eng::Renderer::Backend::Software);
        renderer->setKeptFrame(true);
        eng::attachRenderer(*eng::Director::getInstance(), renderer.get());
        state.ResumeTiming();
        auto app = std::make_unique<AppDelegate>();
        app->applicationDidFinishLaunching();
        host->step(0);
        state.PauseTiming();
        if (!eng::Director::getInstance()->wasFramePresented())
            state.SkipWithError("the first frame was not drawn");
        eng::attachRenderer(*eng::Director::getInstance(), nullptr);
        app.reset();
        renderer.reset();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdLaunchToFirstMenuFrameSoftware)->Unit(benchmark::kMillisecond);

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

// One frame of the still menu, apart so a profiler can count exactly these
// (valgrind --tool=callgrind --toggle-collect='*menuFrame*').
// The picture is finished as a host's present waits for it: without it
// the rasteriser would put frames off and merge them.
__attribute__((noinline)) void menuFrame(eng::HeadlessHost& host, bool finishGL) {
    host.step(kDt);
    if (finishGL) glFinish();
}

// The still menu's frames that draw (the shop icon moving) through a
// renderer that keeps its frame in the framebuffer, as the desktop's, on an
// offscreen software GL context: the thread's CPU time per drawn frame.
void menuFramesDrawn(benchmark::State& state, eng::Renderer::Backend backend) {
    const bool gles2 = backend == eng::Renderer::Backend::GLES2;
    std::unique_ptr<eng::OffscreenGL> gl;
    if (gles2) {
        setenv("LP_NUM_THREADS", "0", 0);  // as the desktop host asks of Mesa
        std::string why;
        gl = eng::OffscreenGL::createBare(480, 800, &why);
        if (!gl) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    AppDelegate::resetProcessState();
    auto host = std::make_unique<eng::HeadlessHost>(options());
    eng::Renderer renderer(backend);
    renderer.setKeptInFramebuffer(true);
    renderer.setKeptFrame(true);
    eng::Director* director = eng::Director::getInstance();
    eng::attachRenderer(*director, &renderer);
    auto app = std::make_unique<AppDelegate>();
    app->applicationDidFinishLaunching();
    for (int i = 0; i < 400; ++i) host->step(kDt);
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        // Up to the next frame that draws (a frame that changes nothing is
        // not the cost asked about, and a host would not step it).
        for (int i = 0; i < 600; ++i) {
            const double start = cpu();
            menuFrame(*host, gles2);
            if (director->wasFramePresented()) {
                state.SetIterationTime(cpu() - start);
                break;
            }
        }
    }
    eng::attachRenderer(*director, nullptr);
    app.reset();
    host.reset();
}
void BM_MenuFramesDrawn(benchmark::State& state) {
    menuFramesDrawn(state, eng::Renderer::Backend::GLES2);
}
BENCHMARK(BM_MenuFramesDrawn)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
// The same frames drawn by the renderer's software back end.
void BM_MenuFramesDrawnSoftware(benchmark::State& state) {
    menuFramesDrawn(state, eng::Renderer::Backend::Software);
}
BENCHMARK(BM_MenuFramesDrawnSoftware)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

}  // namespace
