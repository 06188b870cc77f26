#pragma once
// The layout loader's node kinds: one maker per value of a node object's
// "type", looked up in one table. Adding a widget kind to the layout files
// means writing its maker and adding one row to the table in
// LayoutTypes.cpp; the tree walk in EditorMgr does not change.
#include <rapidjson/document.h>

#include <string>

namespace eng {
class Node;
}

namespace gex {

class EditorMgr;

class LayoutTypes {
public:
    // Makes the node of one node object (type-specific keys applied, common
    // keys not yet). depth is the object's nesting depth, for makers that
    // build sub-trees. Null when a required key is missing.
    using Maker = eng::Node* (*)(EditorMgr& mgr, const rapidjson::Value& json, int depth);

    // The maker of a "type" value, or null for a type the loader does not know.
    static Maker find(const std::string& type);

private:
    // Makers that build sub-trees through the manager's private tree walk.
    static eng::Node* makeExNode(EditorMgr& mgr, const rapidjson::Value& json, int depth);
    static eng::Node* makeEditorNode(EditorMgr& mgr, const rapidjson::Value& json, int depth);
    struct Row;
    static const Row* table(size_t& count);
};

}  // namespace gex
