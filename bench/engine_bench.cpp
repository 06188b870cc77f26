// Engine core micro-benchmarks: the per-frame costs that every screen pays.
#include <benchmark/benchmark.h>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

// 1,000 nodes in a running scene, each with one never-ending move, stepped
// one frame at a time through the action manager.
void BM_AdvanceThousandActions(benchmark::State& state) {
    auto* director = eng::Director::getInstance();
    director->reset();
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    director->runWithScene(scene);
    director->stepFrame(0);
    for (int i = 0; i < 1000; ++i) {
        auto* node = eng::Node::create();
        scene->addChild(node);
        node->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(0.5f, eng::Vec2(10, 0)),
                                  eng::MoveBy::create(0.5f, eng::Vec2(-10, 0)))));
    }
    eng::AutoreleasePool::framePool()->clear();
    eng::ActionManager* actions = director->getActionManager();
    for (auto _ : state) actions->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
    director->reset();
}
BENCHMARK(BM_AdvanceThousandActions)->Unit(benchmark::kMicrosecond);

// A 1,000-node tree (10 groups of 10 rows of 10, like a screen of boards),
// walked once per frame without drawing.
void BM_VisitThousandNodeTree(benchmark::State& state) {
    auto* director = eng::Director::getInstance();
    director->reset();
    eng::RefPtr<eng::Node> root = eng::Node::create();
    int made = 1;
    for (int g = 0; g < 10 && made < 1000; ++g) {
        auto* group = eng::Node::create();
        group->setPosition(g * 5.0f, 0);
        root->addChild(group, 10 - g);
        ++made;
        for (int r = 0; r < 10 && made < 1000; ++r) {
            auto* row = eng::Node::create();
            row->setPosition(0, r * 48.0f);
            group->addChild(row, r % 3);
            ++made;
            for (int c = 0; c < 10 && made < 1000; ++c) {
                auto* tile = eng::Node::create();
                tile->setContentSize(eng::Size(48, 48));
                tile->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                tile->setPosition(c * 48.0f, 0);
                tile->setScale(0.95f);
                row->addChild(tile);
                ++made;
            }
        }
    }
    eng::AutoreleasePool::framePool()->clear();
    for (auto _ : state) {
        root->visit(nullptr, eng::AffineTransform::IDENTITY);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * made);
    director->reset();
}
BENCHMARK(BM_VisitThousandNodeTree)->Unit(benchmark::kMicrosecond);

// One whole director frame (scheduler, actions, walk, pool) of a running
// scene of 1,000 nodes, 100 of them with a per-frame update and 1,000 moving.
struct Ticking : eng::Node {
    float t = 0;
    void update(float dt) override { t += dt; }
};

void BM_StepFrameThousandNodes(benchmark::State& state) {
    auto* director = eng::Director::getInstance();
    director->reset();
    director->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
    auto* scene = eng::Scene::create();
    for (int i = 0; i < 1000; ++i) {
        eng::Node* node = i % 10 == 0 ? new Ticking() : new eng::Node();
        node->autorelease();
        scene->addChild(node, i % 7);
        if (i % 10 == 0) node->scheduleUpdate();
        node->runAction(eng::RepeatForever::create(eng::MoveBy::create(1.0f, eng::Vec2(1, 0))));
    }
    director->runWithScene(scene);
    director->stepFrame(0);
    for (auto _ : state) director->stepFrame(1.0f / 60);
    director->reset();
}
BENCHMARK(BM_StepFrameThousandNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
