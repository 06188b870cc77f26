#pragma once
// Reader of the layout editor's files: layout files (node trees) and action
// files (timed animations). Action descriptions are JSON objects with a
// "type" and type-specific keys; numbers are integers: durations and frame
// delays in milliseconds, scales in ten-thousandths, ease rates in
// thousandths, angles in whole degrees, positions and heights in points.
//
// The action readers never fail loudly: anything they cannot read gives
// "no action" (null) and, inside a sequence or spawn, that step is left out.
//
// Layout files store fractions as integers too: anchors, scales and the
// "rotate" angle in ten-thousandths. The layout reader does not fail loudly
// either: a node it cannot make (unknown type, missing required key) is left
// out with its children and its name maps to null. Files a layout names
// (pictures, sheets, fonts, sounds, sub-layouts, action files) are asset
// paths; a name that leaves the asset tree reads as a missing file.
#include <rapidjson/document.h>

#include <map>
#include <set>
#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "gex/EditorWidget.h"

namespace eng {
class Action;
class ActionInterval;
class Node;
}  // namespace eng

namespace gex {

class EditorMgr : public eng::Ref {
public:
    // The single instance, created on first use.
    static EditorMgr* sharedEditorMgr();
    // Destroys the instance (a later sharedEditorMgr() makes a fresh one).
    static void purgeEditorMgr();

    // --- layout files ----------------------------------------------------
    // Names of the last load -> their nodes (null for a node that was not made).
    using WidgetMap = std::map<std::string, EditorWidget>;

    // Builds the trees of a layout file (one node object or an array of them)
    // under parent, each added with its own z-order and tag, and returns the
    // names this load registered. The map is cleared by the next loadUI, so
    // callers copy it at once. A missing or unparsable file adds nothing and
    // gives an empty map.
    WidgetMap& loadUI(eng::Node* parent, const std::string& path);
    // Builds one tree from a node object and registers its names with prefix,
    // children before their parent; the first node registered under a name
    // keeps it. Null when no node was made for the object.
    eng::Node* readUI(const rapidjson::Value& json, const std::string& prefix);
    // Builds one node (without its "children", without registering its name):
    // the node of its "type", then its type's keys, then the common keys.
    // Null for a type it cannot make or a required key that is missing.
    eng::Node* readNode(const rapidjson::Value& json);
    // The names registered since the last loadUI.
    const WidgetMap& getWidgets() const { return _widgets; }

    // Nesting limit of layout trees (children, back nodes, sub-layouts);
    // deeper nodes are left out, so a hostile file cannot exhaust the stack.
    static constexpr int kMaxLayoutDepth = 64;

    // --- action descriptions ---------------------------------------------
    // One action object -> a new autoreleased action, or null when its
    // "type" is not a step type, a required key is missing or malformed, or
    // a wrapper's inner action is not a timed one. Numbers may be any JSON
    // number (read as integers, truncated); a key of another JSON type reads
    // as absent. Composites nested deeper than kMaxActionDepth give null.
    eng::Action* readAction(const rapidjson::Value& json);
    // An array of action objects run side by side / one after another; steps
    // that give no action, or that never end (a repeat-forever or an endless
    // frame animation), are left out. Null when json is not an array.
    eng::ActionInterval* readSpawnActions(const rapidjson::Value& json);
    eng::ActionInterval* readSequenceActions(const rapidjson::Value& json);
    // The same on the root value of an action file, read through the
    // document cache (gex::ConfigMgr). A missing or unparsable file gives null.
    // readActionFormFile walks a file once and hands out copies of what it
    // read from then on (a board's hundred tiles each take the hint's).
    eng::Action* readActionFormFile(const std::string& path);
    eng::ActionInterval* readSpawnActionsFormFile(const std::string& path);
    eng::ActionInterval* readSequenceActionsFormFile(const std::string& path);

    // Target of the action files' call-back steps ("CallFunc"); takes the
    // step's gex::EventArg and does nothing with it.
    void onEventCB(eng::Ref* arg);

    // Nesting limit of composite steps, so a hostile file cannot exhaust the stack.
    static constexpr int kMaxActionDepth = 64;

private:
    // The node makers build sub-trees ("back", "EditorNode") through the tree walk.
    friend class LayoutTypes;

    EditorMgr() = default;
    ~EditorMgr() override = default;

    eng::Action* readActionAt(const rapidjson::Value& json, int depth);
    eng::ActionInterval* readSpawnAt(const rapidjson::Value& json, int depth);
    eng::ActionInterval* readSequenceAt(const rapidjson::Value& json, int depth);
    eng::ActionInterval* readTimedAt(const rapidjson::Value& json, int depth);

    eng::Node* readUIAt(const rapidjson::Value& json, const std::string& prefix, int depth);
    eng::Node* readNodeAt(const rapidjson::Value& json, int depth);
    void applyCommonKeys(eng::Node* node, const rapidjson::Value& json, int depth);
    // Builds the root trees of a layout file with prefix, each handed to add.
    template <typename Add>
    void buildFile(const std::string& path, const std::string& prefix, int depth, Add add);

    WidgetMap _widgets;
    // What readActionFormFile read, by path. A file with a frame animation is
    // read afresh each time: reading it loads the sprite sheets it names.
    std::map<std::string, eng::RefPtr<eng::Action>> _fileActions;
    bool _readAnimation = false;  // the walk met a frame animation
    // Layout files being built right now, so a file that includes itself
    // (directly or through others) is not followed round in circles.
    std::set<std::string> _building;

    static EditorMgr* s_instance;
};

}  // namespace gex
