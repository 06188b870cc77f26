// Whole frames of the game screen on the headless host with the shipped
// assets (null renderer: update, actions and the scene walk, no GPU): an
// idle frame with the board at rest, and the second after the largest
// group on the board is tapped — tiles popping with particles, score
// labels flying, columns falling and closing — the screen's busiest time.
// Last, the single busiest frame of a whole board popped at once, through
// the level-end bonus and the next level's fill, drawn through a renderer
// that keeps its frame as the desktop's does. And the frames of the idle
// hint drawn for real (software GL, as on the desktop without a GPU): the
// CPU a game screen left alone costs. The busiest frame is also drawn by
// the renderer's own software back end.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/Star.h"
#include "board/StarMatrix.h"
#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/render/FrameDiff.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Renderer.h"
#include "game/GameLayer.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/OffscreenGL.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct GameRun {
    std::unique_ptr<eng::HeadlessHost> host;
    GameLayer* layer = nullptr;

    GameRun() {
        eng::HeadlessOptions options;
        options.assetRoot = GLEAMDROP_ASSET_DIR;
        options.recordAudio = false;
        host = std::make_unique<eng::HeadlessHost>(options);
        static bool loaded = false;
        if (!loaded) {
            Config::getInstance()->initLoading();
            Config::getInstance()->initLevel();
            loaded = true;
        }
    }

    // A new game scene, stepped until its board rests and waits for a tap.
    bool startLevel() {
        GAMEDATA::getInstance()->init();
        GameScene* scene = GameScene::create();
        if (!scene) return false;
        eng::Director::getInstance()->replaceScene(scene);
        layer = scene->getGameLayer();
        for (int i = 0; i < 600; ++i) {
            host->step(kDt);
            StarMatrix* b = layer->getBoard();
            if (b && b->state == MatrixState::RUNNING && b->checkWaitQueue.empty() && settled())
                return true;
        }
        return false;
    }

    static bool settled() {
        for (auto& row : GAMEDATA::getInstance()->stars)
            for (auto& t : row)
                if (t && !t->isDeleted() && !t->isStop()) return false;
        return true;
    }

    // Taps a tile of the largest group on the board.
    void tapLargestGroup() {
        StarMatrix* b = layer->getBoard();
        int bestR = 0, bestC = 0;
        size_t best = 0;
        for (int r = 0; r < GAMEDATA::kRows; ++r)
            for (int c = 0; c < GAMEDATA::kCols; ++c) {
                Star* t = GAMEDATA::getInstance()->stars[r][c].get();
                if (!t || t->isDeleted()) continue;
                b->genSelectedList(t);
                if (b->selectedList.size() > best) {
                    best = b->selectedList.size();
                    bestR = r;
                    bestC = c;
                }
                b->reduceState();
            }
        b->selectedList.clear();
        host->tap(b->convertToWorldSpace(b->getPositionByIndex(bestR, bestC)));
    }
};

void BM_GameScreenIdleFrame(benchmark::State& state) {
    GameRun run;
    if (!run.startLevel()) {
        state.SkipWithError("the board never came to rest");
        return;
    }
    for (auto _ : state) run.host->step(kDt);
}
BENCHMARK(BM_GameScreenIdleFrame);

void BM_GameScreenFramesAfterALargePop(benchmark::State& state) {
    GameRun run;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!run.startLevel()) {
            state.SkipWithError("the board never came to rest");
            return;
        }
        run.tapLargestGroup();
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) run.host->step(kDt);
        frames += 60;
    }
    // Time per frame of that second.
    state.counters["frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameScreenFramesAfterALargePop)->Unit(benchmark::kMillisecond);

// An offscreen context on Mesa's software rasteriser, on this thread as the
// desktop host asks of it; null, with the benchmark skipped, when none can
// be made.
std::unique_ptr<eng::OffscreenGL> softwareGL(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "0", 0);
    std::string why;
    std::unique_ptr<eng::OffscreenGL> gl = eng::OffscreenGL::createBare(480, 800, &why);
    if (!gl) state.SkipWithError(why.c_str());
    return gl;
}

double clockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
// CPU time of this thread, in seconds: a frame's own work, whatever else
// the machine is doing.
double threadSeconds() {
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// For a look at single frames of the pop (none of this changes the figures):
//   GLEAMDROP_BENCH_FRAME_LOG=US  prints every frame that took over US us of
//                                 CPU, with its index from the tap;
//   GLEAMDROP_BENCH_PROFILE_FRAME=N  steps frame N in profiledFrame, so that
//     valgrind --tool=callgrind --toggle-collect='*profiledFrame*' counts it
//     alone (add --benchmark_filter for the variant).
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}
__attribute__((noinline)) void profiledFrame(GameRun& run) {
    run.host->step(kDt);
}

// Every tile of the board green: one tap pops all hundred.
void paintBoardOneColour() {
    for (auto& row : GAMEDATA::getInstance()->stars)
        for (auto& t : row)
            if (t && !t->isDeleted()) {
                t->color = Star::GREEN;
                t->setSpriteFrame(Star::getSpriteFrame(Star::GREEN));
            }
}

// The iteration's time is its busiest frame: the hundred tiles popping with
// their particles and score labels, the columns closing, the level-end
// bonus and the stage-clear display, the next level's words and its new
// board falling in (12 s of frames, each timed on its own in CPU time).
//
// The time is the calling thread's CPU time. With the software back end's
// bands on worker threads that leaves out the workers' share, so the
// busiest frame's wall time and the CPU time of all the process's threads
// are counted too (busiest_wall_us, busiest_all_threads_cpu_us: each the
// largest of an iteration's frames, averaged as the time is).
void busiestFrameOfAHundredTilePop(benchmark::State& state, eng::Renderer::Backend backend,
                                   int softwareThreads = 0) {
    const bool gles2 = backend == eng::Renderer::Backend::GLES2;
    std::unique_ptr<eng::OffscreenGL> gl;
    if (gles2 && !(gl = softwareGL(state))) return;
    GameRun run;
    eng::Renderer renderer(backend);
    renderer.setKeptFrame(true);
    renderer.setSoftwareThreads(softwareThreads);
    eng::attachRenderer(*eng::Director::getInstance(), &renderer);
    double meanSum = 0, busiestWallSum = 0, busiestAllThreadsSum = 0;
    int64_t busiestAt = 0;
    const int profiled = envInt("GLEAMDROP_BENCH_PROFILE_FRAME", -1);
    const int logOverUs = envInt("GLEAMDROP_BENCH_FRAME_LOG", -1);
    unsigned mostDrawCalls = 0;
    for (auto _ : state) {
        if (!run.startLevel()) {
            state.SkipWithError("the board never came to rest");
            break;
        }
        paintBoardOneColour();
        run.host->step(kDt);
        const int level = GAMEDATA::getInstance()->cur_level;
        run.tapLargestGroup();
        double busiest = 0, total = 0, busiestWall = 0, busiestAllThreads = 0;
        constexpr int kFrames = 12 * 60;
        for (int i = 0; i < kFrames; ++i) {
            const double start = threadSeconds();
            const double startWall = clockSeconds(CLOCK_MONOTONIC);
            const double startAll = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
            if (i == profiled)
                profiledFrame(run);
            else
                run.host->step(kDt);
            // The picture is finished, as a host's present waits for it.
            if (gles2) glFinish();
            const double spent = threadSeconds() - start;
            busiestWall = std::max(busiestWall, clockSeconds(CLOCK_MONOTONIC) - startWall);
            busiestAllThreads =
                std::max(busiestAllThreads, clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - startAll);
            total += spent;
            if (logOverUs >= 0 && spent * 1e6 > logOverUs)
                std::fprintf(stderr, "frame %d: %.0f us\n", i, spent * 1e6);
            mostDrawCalls = std::max(mostDrawCalls, renderer.stats().drawCalls);
            if (spent > busiest) {
                busiest = spent;
                busiestAt = i;
            }
        }
        if (GAMEDATA::getInstance()->cur_level == level) {
            state.SkipWithError("the cleared board did not pass the level");
            break;
        }
        state.SetIterationTime(busiest);
        meanSum += total / kFrames;
        busiestWallSum += busiestWall;
        busiestAllThreadsSum += busiestAllThreads;
    }
    eng::attachRenderer(*eng::Director::getInstance(), nullptr);
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["mean_frame_us"] = meanSum / n * 1e6;
    state.counters["busiest_at_frame"] = static_cast<double>(busiestAt);
    state.counters["most_draw_calls"] = mostDrawCalls;
    state.counters["busiest_wall_us"] = busiestWallSum / n * 1e6;
    state.counters["busiest_all_threads_cpu_us"] = busiestAllThreadsSum / n * 1e6;
}
void BM_GameScreenBusiestFrameOfAHundredTilePop(benchmark::State& state) {
    busiestFrameOfAHundredTilePop(state, eng::Renderer::Backend::Null);
}
BENCHMARK(BM_GameScreenBusiestFrameOfAHundredTilePop)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);
// The same drawn for real by the software back end, as on a desktop
// without a GPU: the rasterising is part of the frame's CPU time.
void BM_GameScreenBusiestFrameOfAHundredTilePopSoftware(benchmark::State& state) {
    busiestFrameOfAHundredTilePop(state, eng::Renderer::Backend::Software);
}
BENCHMARK(BM_GameScreenBusiestFrameOfAHundredTilePopSoftware)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);
// The same with every frame on the calling thread, no bands.
void BM_GameScreenBusiestFrameOfAHundredTilePopSoftwareOneThread(benchmark::State& state) {
    busiestFrameOfAHundredTilePop(state, eng::Renderer::Backend::Software, 1);
}
BENCHMARK(BM_GameScreenBusiestFrameOfAHundredTilePopSoftwareOneThread)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);
// And through Mesa's software GL on this thread, what the software back end
// stands in for on a desktop without a GPU.
void BM_GameScreenBusiestFrameOfAHundredTilePopSoftwareGL(benchmark::State& state) {
    busiestFrameOfAHundredTilePop(state, eng::Renderer::Backend::GLES2);
}
BENCHMARK(BM_GameScreenBusiestFrameOfAHundredTilePopSoftwareGL)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);

// One frame of the hint, apart so a profiler can count exactly these
// (valgrind --tool=callgrind --toggle-collect='*hintFrame*').
// The picture is finished as a host's present waits for it: without it
// the rasteriser would put frames off and merge them.
__attribute__((noinline)) void hintFrame(GameRun& run, bool finishGL) {
    run.host->step(kDt);
    if (finishGL) glFinish();
}

// The game screen left alone with the idle hint running, drawn through a
// renderer that keeps its frame in the framebuffer (as the desktop's) on an
// offscreen software GL context, always the same board. The time is the
// thread's CPU time per stepped frame (the driver draws on this thread);
// drawn_frames counts the frames that changed the picture.
void hintFramesDrawn(benchmark::State& state, eng::Renderer::Backend backend) {
    const bool gles2 = backend == eng::Renderer::Backend::GLES2;
    std::unique_ptr<eng::OffscreenGL> gl;
    if (gles2 && !(gl = softwareGL(state))) return;
    GameRun run;
    eng::Renderer renderer(backend);
    renderer.setKeptInFramebuffer(true);
    renderer.setKeptFrame(true);
    eng::attachRenderer(*eng::Director::getInstance(), &renderer);
    // The board is seeded from the clock: a clock that stands still gives
    // the same board (and the same hint) every run.
    eng::ManualClock clock(1'700'000'000'000);
    eng::Clock::set(&clock);
    auto done = [] {
        eng::attachRenderer(*eng::Director::getInstance(), nullptr);
        eng::Clock::set(nullptr);
    };
    if (!run.startLevel()) {
        state.SkipWithError("the board never came to rest");
        done();
        return;
    }
    // The hint starts after 5 s without a move.
    for (int i = 0; i < 6 * 60; ++i) run.host->step(kDt);
    if (run.layer->getBoard()->messSet.empty()) {
        state.SkipWithError("the hint did not start");
        done();
        return;
    }
    int64_t frames = 0, drawn = 0, damaged = 0, submitted = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        hintFrame(run, gles2);
        state.SetIterationTime(threadSeconds() - start);
        ++frames;
        if (!eng::Director::getInstance()->wasFramePresented()) continue;
        ++drawn;
        for (const eng::PixelRect& r : renderer.damage()) damaged += r.area();
        submitted += renderer.stats().submittedDrawCalls;
    }
    done();
    state.counters["drawn_share"] = frames ? static_cast<double>(drawn) / frames : 0;
    // Per drawn frame: the pixels redrawn and the draw calls sent to GL.
    state.counters["damage_px"] = drawn ? static_cast<double>(damaged) / drawn : 0;
    state.counters["gl_draws"] = drawn ? static_cast<double>(submitted) / drawn : 0;
}
void BM_GameScreenHintFramesDrawn(benchmark::State& state) {
    hintFramesDrawn(state, eng::Renderer::Backend::GLES2);
}
BENCHMARK(BM_GameScreenHintFramesDrawn)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(480);
// The same frames rasterised by the renderer's own software back end.
void BM_GameScreenHintFramesDrawnSoftware(benchmark::State& state) {
    hintFramesDrawn(state, eng::Renderer::Backend::Software);
}
BENCHMARK(BM_GameScreenHintFramesDrawnSoftware)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(480);

}  // namespace
