#include "gex/EditorMgr.h"

namespace gex {

EditorMgr* EditorMgr::s_instance = nullptr;

EditorMgr* EditorMgr::sharedEditorMgr() {
    if (!s_instance) s_instance = new EditorMgr();
    return s_instance;
}

void EditorMgr::purgeEditorMgr() {
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

void EditorMgr::onEventCB(eng::Ref* /*arg*/) {
    // Call-back steps exist in the editor's files for designers' markers;
    // the game attaches no behaviour to them.
}

}  // namespace gex
