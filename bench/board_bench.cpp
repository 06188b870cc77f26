// The board's per-frame logic and its heavier steps, on the shipped data
// files: a resting frame (with a count of heap allocations), a pop of a
// 30-tile group with its settle planning, and the end test on a full board.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "board/Star.h"
#include "board/StarMatrix.h"
#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameDelegate.h"

// Every heap allocation of the process is counted, so a benchmark can say
// how many one step made. The replacements pair malloc with free; GCC only
// sees the standard new behind inlined calls and warns about a mismatch
// that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class QuietHost : public GameDelegate {
public:
    void showLinkNum(int) override {}
    void hideLinkNum() override {}
    void floatLeftStarMsg(int) override {}
    void gotoNextLevel() override {}
    void gotoGameOver() override {}
    void resetMessTime() override {}
    void refreshAwardScore(float, int) override {}
    void refreshLeftNum(float, int) override {}
    void refreshUINum(int) override {}
    bool continueGame() override { return false; }
    void showGameOver() override {}
    void refreshScore() override {}
    void hideLeftMsg() override {}
    std::string getUIScore() override { return "0"; }
    void stopHammerAction() override {}
    void cancelSelectWithChangePopMode() override {}
    void callBackFromShop(int, int) override {}
    void callBackFromGift(int, int) override {}
};

QuietHost g_host;

// A board on a running scene, filled from `rows` (colour digits) and at rest.
StarMatrix* restingBoard(const char* const rows[10]) {
    static bool loaded = false;
    if (!loaded) {
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
        eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
        Config::getInstance()->initLoading();
        Config::getInstance()->initLevel();
        loaded = true;
    }
    auto* d = eng::Director::getInstance();
    d->reset();
    d->runWithScene(eng::Scene::create());
    d->stepFrame(0);
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->init();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            Star* t = Star::create(static_cast<Star::StarColor>(rows[r][c] - '0'));
            t->row = r;
            t->col = c;
            t->state = StarState::STOP;
            gd->stars[r][c] = t;
        }
    gd->can_continue = true;
    gd->matrix_state = static_cast<int>(MatrixState::RUNNING);
    StarMatrix* b = StarMatrix::create(&g_host);
    d->getRunningScene()->addChild(b);
    for (int i = 0; i < 3; ++i) d->stepFrame(1.0f / 60);
    return b;
}

// A layout with moves everywhere (the usual resting board).
const char* const kBusy[10] = {"0011223344", "0011223344", "1122334400", "1122334400",
                               "2233440011", "2233440011", "3344001122", "3344001122",
                               "4400112233", "4400112233"};
// No pair anywhere: the end test must look at every cell.
const char* const kNoMoves[10] = {"0101010101", "1010101010", "2323232323", "3232323232",
                                  "4040404040", "0404040404", "1212121212", "2121212121",
                                  "3434343434", "4343434343"};
// Thirty 0s in the bottom three rows under a board without pairs.
const char* const kBigGroup[10] = {"1212121212", "2121212121", "3434343434", "4343434343",
                                   "1212121212", "2121212121", "3434343434", "0000000000",
                                   "0000000000", "0000000000"};

void BM_RestingFrame(benchmark::State& state) {
    StarMatrix* b = restingBoard(kBusy);
    const float dt = 1.0f / 60;
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        long before = g_allocations.load(std::memory_order_relaxed);
        b->updateStar(dt);
        b->mess(1.0f);
        b->updateEnd(dt);
        b->updateResult(dt);
        allocs += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    if (b->state != MatrixState::RUNNING) state.SkipWithError("the board did not stay at rest");
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0);
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_RestingFrame);

void BM_IsEndedFullBoard(benchmark::State& state) {
    StarMatrix* b = restingBoard(kNoMoves);
    bool ended = false;
    for (auto _ : state) {
        b->state = MatrixState::RUNNING;
        ended = b->isEnded();
        benchmark::DoNotOptimize(ended);
    }
    if (!ended) state.SkipWithError("the board without pairs did not end");
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_IsEndedFullBoard);

// The rule check that debug and test builds run after every settle step
// (BoardInvariants.h), on a full resting board.
void BM_RuleCheckFullBoard(benchmark::State& state) {
    StarMatrix* b = restingBoard(kBusy);
    size_t faults = 0;
    for (auto _ : state) {
        faults += b->checkRules().size();
        benchmark::ClobberMemory();
    }
    if (faults) state.SkipWithError("a resting board broke a rule");
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_RuleCheckFullBoard);

// One pop of a 30-tile group: score labels, particle bursts, the grid
// rearranged and the settle step planned. The board is put back between
// iterations, outside the timing.
void BM_PopThirtyTiles(benchmark::State& state) {
    StarMatrix* b = restingBoard(kBigGroup);
    GAMEDATA* gd = GAMEDATA::getInstance();
    struct Saved {
        eng::RefPtr<Star> star;
        eng::Vec2 pos;
    };
    std::vector<Saved> saved;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            saved.push_back({gd->stars[r][c], gd->stars[r][c]->getPosition()});
    size_t moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i) {
            Star* t = saved[static_cast<size_t>(i)].star.get();
            gd->stars[i / 10][i % 10] = t;
            t->row = i / 10;
            t->col = i % 10;
            t->state = StarState::STOP;
            t->setPosition(saved[static_cast<size_t>(i)].pos);
            t->setVisible(true);
        }
        b->stopAllActions();
        for (auto& entry : b->labelPool)
            for (auto& l : entry.second) {
                l->stopAllActions();
                if (l->getParent()) l->removeFromParentAndCleanup(true);
                l->setVisible(false);
            }
        std::vector<eng::Node*> bursts;
        for (eng::Node* child : b->getChildren())
            if (child->getLocalZOrder() == 100) bursts.push_back(child);
        for (eng::Node* burst : bursts) burst->removeFromParentAndCleanup(true);
        b->checkWaitQueue.clear();
        b->selectedList.clear();
        eng::AutoreleasePool::framePool()->clear();
        b->genSelectedList(gd->stars[9][0].get());
        b->pushToSelectedList();
        state.ResumeTiming();
        b->deleteSelectedList();
        moved = b->checkWaitQueue.empty() ? 0 : b->checkWaitQueue.front().actions.size();
    }
    if (moved != 70) state.SkipWithError("the pop did not plan the expected 70 falls");
    eng::AutoreleasePool::framePool()->clear();
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_PopThirtyTiles);

}  // namespace
