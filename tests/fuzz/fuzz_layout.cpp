// Layout files: whatever a file holds, loading it builds a tree under the
// parent without crashing, and every name maps to a node of that tree or to
// one its would-be parent refused.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/storage/FileUtils.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorMgr.h"

namespace {

const std::string& inputPath() {
    static const std::string path = [] {
        eng::setLogSink(
            [](const std::string&) {});  // refused children log; keep the output readable
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
        eng::Director::getInstance()->setDesignResolutionSize(480, 800,
                                                              eng::ResolutionPolicy::EXACT_FIT);
        return "/tmp/gleamdrop-fuzz-layout-" + std::to_string(getpid()) + ".gui";
    }();
    // Registered once the path exists, so it runs before the path is destroyed.
    static const bool cleanup = std::atexit([] { std::remove(inputPath().c_str()); }) == 0;
    (void)cleanup;
    return path;
}

bool below(const eng::Node* node, const eng::Node* root) {
    for (const eng::Node* n = node; n; n = n->getParent()) {
        if (n == root) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = inputPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    gex::ConfigMgr::sharedConfigMgr()->purgeAll();

    eng::AutoreleasePool pool;
    eng::Node* parent = eng::Node::create();
    const gex::EditorMgr::WidgetMap& names =
        gex::EditorMgr::sharedEditorMgr()->loadUI(parent, path);
    for (const auto& entry : names) {
        const eng::Node* node = entry.second.node;
        if (node && !below(node, parent) && node->getParent() &&
            !below(node->getParent(), parent)) {
            // A node hanging off something that is not in the loaded tree.
            std::abort();
        }
    }
    parent->visit(nullptr, eng::AffineTransform::IDENTITY);  // lays out grids, walks everything
    return 0;
}
