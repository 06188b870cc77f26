// Building the largest screen of the game from its layout file, with the
// parsed document and the sprite sheets already cached (reopening a screen).
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/storage/FileUtils.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorMgr.h"

namespace {

size_t countNodes(const eng::Node* n) {
    size_t count = 1;
    for (const eng::Node* child : n->getChildren()) count += countNodes(child);
    return count;
}

void BM_LoadMenuLayoutFromCache(benchmark::State& state) {
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/newPic.plist");
    gex::EditorMgr* editor = gex::EditorMgr::sharedEditorMgr();
    size_t nodes = 0, names = 0;
    {
        eng::AutoreleasePool warm;  // parses and caches the document
        eng::Node* parent = eng::Node::create();
        names = editor->loadUI(parent, "ui/menu.gui").size();
        nodes = countNodes(parent) - 1;
    }
    for (auto _ : state) {
        eng::AutoreleasePool pool;  // the tree is freed at the end of each round
        eng::Node* parent = eng::Node::create();
        benchmark::DoNotOptimize(editor->loadUI(parent, "ui/menu.gui").size());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["names"] = static_cast<double>(names);
    gex::ConfigMgr::sharedConfigMgr()->purgeAll();
}
BENCHMARK(BM_LoadMenuLayoutFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace
