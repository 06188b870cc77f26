// Renderer costs on the CPU side (null GPU): walking the tree, transforming
// quads and batching them. A frame that draws 1,000 sprites from one sheet
// must be a single draw call; the benchmark fails loudly if it is not.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/storage/FileUtils.h"

namespace {

const char* const kTiles[] = {"block_blue.png", "block_green.png", "block_purple.png",
                              "block_red.png", "block_yellow.png"};

bool loadSheet(benchmark::State& state) {
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    if (!eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/newPic.plist")) {
        state.SkipWithError("image/newPic.plist is missing");
        return false;
    }
    return true;
}

// 1,000 tile sprites spread over the design area, as loose children of a
// node (batched by the renderer because they share texture, program and
// blend) or as children of a sprite batch node.
std::vector<eng::Sprite*> addSprites(eng::Node* parent) {
    std::vector<eng::Sprite*> sprites;
    for (int i = 0; i < 1000; ++i) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(kTiles[i % 5]);
        s->setPosition(static_cast<float>(i % 40) * 12 + 6, static_cast<float>(i / 40) * 32 + 16);
        s->setScale(0.5f);
        s->setRotation(static_cast<float>(i % 7) * 3);
        parent->addChild(s);
        sprites.push_back(s);
    }
    return sprites;
}

void finish(benchmark::State& state, const eng::Renderer& r) {
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["quads"] = static_cast<double>(r.stats().quads);
    if (r.stats().drawCalls != 1 || r.stats().quads != 1000)
        state.SkipWithError("1,000 sprites of one sheet did not make exactly one draw call");
}

void frame(eng::Renderer& r, eng::Node* root) {
    r.beginFrame(eng::Size(480, 800), 480, 800);
    root->visit(&r, eng::AffineTransform::IDENTITY);
    r.endFrame();
}

// Loose sprites, standing still: the walk, the quad transforms and batching.
void BM_ThousandSpritesOneSheet(benchmark::State& state) {
    if (!loadSheet(state)) return;
    eng::AutoreleasePool pool;
    eng::RefPtr<eng::Node> root = eng::Node::create();
    addSprites(root);
    eng::Renderer r;
    for (auto _ : state) frame(r, root);
    finish(state, r);
}
BENCHMARK(BM_ThousandSpritesOneSheet)->Unit(benchmark::kMicrosecond);

// The same, with every sprite moved every frame (every transform is recomputed).
void BM_ThousandMovingSpritesOneSheet(benchmark::State& state) {
    if (!loadSheet(state)) return;
    eng::AutoreleasePool pool;
    eng::RefPtr<eng::Node> root = eng::Node::create();
    std::vector<eng::Sprite*> sprites = addSprites(root);
    eng::Renderer r;
    float step = 0.5f;
    for (auto _ : state) {
        step = -step;  // back and forth, so the sprites stay on screen
        for (eng::Sprite* s : sprites) s->setPositionY(s->getPositionY() + step);
        frame(r, root);
    }
    finish(state, r);
}
BENCHMARK(BM_ThousandMovingSpritesOneSheet)->Unit(benchmark::kMicrosecond);

// Through a sprite batch node.
void BM_ThousandSpritesInABatchNode(benchmark::State& state) {
    if (!loadSheet(state)) return;
    eng::AutoreleasePool pool;
    eng::Sprite* probe = eng::Sprite::createWithSpriteFrameName(kTiles[0]);
    eng::RefPtr<eng::SpriteBatchNode> batch =
        eng::SpriteBatchNode::createWithTexture(probe->getTexture(), 1000);
    addSprites(batch);
    eng::Renderer r;
    for (auto _ : state) frame(r, batch);
    finish(state, r);
}
BENCHMARK(BM_ThousandSpritesInABatchNode)->Unit(benchmark::kMicrosecond);

// A whole director frame (scheduler, actions, walk, draw submission) with
// the null renderer attached as a host would attach a real one.
void BM_DirectorFrameThousandSprites(benchmark::State& state) {
    if (!loadSheet(state)) return;
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    d->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
    d->setFrameSize(eng::Size(480, 800));
    eng::Renderer r;
    eng::attachRenderer(*d, &r);
    eng::Scene* scene = eng::Scene::create();
    addSprites(scene);
    d->runWithScene(scene);
    d->stepFrame(0);
    for (auto _ : state) d->stepFrame(1.0f / 60);
    finish(state, r);
    eng::attachRenderer(*d, nullptr);
    d->reset();
}
BENCHMARK(BM_DirectorFrameThousandSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
