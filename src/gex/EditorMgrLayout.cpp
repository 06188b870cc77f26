// The layout half of EditorMgr: building node trees from the layout
// editor's files and registering their names.
#include <string>

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorJson.h"
#include "gex/EditorMgr.h"
#include "gex/ExNode.h"
#include "gex/LayoutTypes.h"
#include "gex/SortNode.h"

namespace gex {

// ---- EditorWidget ------------------------------------------------------------

ExNode* EditorWidget::asExNode() const {
    // The cast inspects the object itself, so the node must still be alive; a null node simply
    // casts to null.
    return dynamic_cast<ExNode*>(node);
}
eng::Sprite* EditorWidget::asSprite() const {
    return dynamic_cast<eng::Sprite*>(node);
}
eng::LabelAtlas* EditorWidget::asLabelAtlas() const {
    return dynamic_cast<eng::LabelAtlas*>(node);
}
eng::LabelBMFont* EditorWidget::asLabelBMFont() const {
    return dynamic_cast<eng::LabelBMFont*>(node);
}

namespace {

using namespace editorjson;

// Node kinds whose colour and opacity keys apply; the containers and
// batches are plain nodes that draw nothing of their own.
bool hasColorAndOpacity(const eng::Node* node) {
    // Decided by exclusion: a node of any other class takes the four keys.
    return !dynamic_cast<const SortNode*>(node) &&
           !dynamic_cast<const eng::SpriteBatchNode*>(node) &&
           !dynamic_cast<const eng::ParticleSystem*>(node);
}

// Takes the z-order and tag from the child itself, so applyCommonKeys must have stored them there
// before the child is attached.
void addWithOwnOrder(eng::Node* parent, eng::Node* child) {
    parent->addChild(child, child->getLocalZOrder(), child->getTag());
}

}  // namespace

// ---- the tree walk -----------------------------------------------------------

template <typename Add>
void EditorMgr::buildFile(const std::string& path, const std::string& prefix, int depth, Add add) {
    if (_building.count(path)) return;  // already being built further up
    const Json& root = ConfigMgr::sharedConfigMgr()->open(path, kNoNodes);
    if (!isLayoutRoot(path, root)) return;
    // The path stays in the set only while its trees are built. The same file can therefore be
    // used by two sibling nodes, while a file reached again from inside itself adds nothing.
    _building.insert(path);
    if (root.IsArray()) {
        for (const auto& tree : root.GetArray()) {
            if (eng::Node* node = readUIAt(tree, prefix, depth)) add(node);
        }
    } else if (root.IsObject()) {
        if (eng::Node* node = readUIAt(root, prefix, depth)) add(node);
    }
    _building.erase(path);
}

EditorMgr::WidgetMap& EditorMgr::loadUI(eng::Node* parent, const std::string& path) {
    _widgets.clear();
    _building.clear();
    // With a null parent the trees are still built and their names registered, but the roots are
    // attached to nothing.
    buildFile(path, std::string(), 0, [parent](eng::Node* node) {
        if (parent) addWithOwnOrder(parent, node);
    });
    return _widgets;
}

eng::Node* EditorMgr::readUI(const rapidjson::Value& json, const std::string& prefix) {
    return readUIAt(json, prefix, 0);
}

eng::Node* EditorMgr::readNode(const rapidjson::Value& json) {
    return readNodeAt(json, 0);
}

eng::Node* EditorMgr::readUIAt(const rapidjson::Value& json, const std::string& prefix, int depth) {
    // Depth 64 is still built and 65 is refused. This exit also skips the registration below, so a
    // node nested too deep leaves no name at all, not a null entry.
    if (!json.IsObject() || depth > kMaxLayoutDepth) return nullptr;
    // The sheets go into the frame cache before the node and its children are made, so that their
    // frames can be found.
    loadPlists(json);
    eng::Node* node = readNodeAt(json, depth);
    if (node) {
        if (const Json* children = member(json, "children"); children && children->IsArray()) {
            for (const auto& entry : children->GetArray()) {
                if (eng::Node* child = readUIAt(entry, prefix, depth + 1))
                    addWithOwnOrder(node, child);
            }
        }
    }
    // Reached for a null node too. As emplace never overwrites, a later node with the same full
    // name cannot replace that null.
    std::string name;
    // The first node registered under a name keeps it; children register
    // before their parent, so the map is filled in post-order.
    if (readString(json, "name", name)) _widgets.emplace(prefix + name, EditorWidget(node));
    return node;
}

eng::Node* EditorMgr::readNodeAt(const rapidjson::Value& json, int depth) {
    if (!json.IsObject() || depth > kMaxLayoutDepth) return nullptr;
    std::string type;
    if (!readString(json, "type", type)) return nullptr;
    LayoutTypes::Maker make = LayoutTypes::find(type);
    // The maker gets the current depth so that sub-trees it builds count towards the same nesting
    // limit.
    eng::Node* node = make ? make(*this, json, depth) : nullptr;
    if (node) applyCommonKeys(node, json, depth);
    return node;
}

// Runs after the type's maker, so a key set here overrides what the maker chose. Properties come
// before actions, so an action that starts from the node's current state finds the file's values.
void EditorMgr::applyCommonKeys(eng::Node* node, const rapidjson::Value& json, int depth) {
    float x = 0, y = 0;
    readPair(json, "pos", x, y);
    // Set even without a readable "pos", which places the node at 0, 0.
    node->setPosition(x, y);

    if (hasColorAndOpacity(node)) {
        if (isTrue(json, "colorLink")) node->setCascadeColorEnabled(true);
        if (isTrue(json, "opacityLink")) node->setCascadeOpacityEnabled(true);
        eng::Color3B color;
        if (readColor(json, "color", color)) node->setColor(color);
        int opacity = 0;
        // The cast keeps the low eight bits: 256 becomes 0 and 300 becomes 44.
        if (readInt(json, "opacity", opacity)) node->setOpacity(static_cast<uint8_t>(opacity));
    }

    int flip = 0;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node); sprite && readInt(json, "flip", flip)) {
        // Flip 1 is horizontal, 2 vertical and 3 both; other values leave the sprite as its maker
        // left it.
        if (flip == 1 || flip == 3) sprite->setFlippedX(true);
        if (flip == 2 || flip == 3) sprite->setFlippedY(true);
    }

    eng::Vec2 anchor;
    if (readScaledPair(json, "anchor", anchor)) node->setAnchorPoint(anchor);

    node->setLocalZOrder(intOr(json, "zorder", 0));

    if (const Json* v = member(json, "visible")) {
        if (v->IsBool()) {
            node->setVisible(v->GetBool());
        } else if (v->IsNumber()) {
            node->setVisible(v->GetDouble() != 0);
        }
    }

    int n = 0;
    // "rotate" wins when both keys are present. A "rotate" of 450000 and a "rotation" of 45 both
    // give 45 degrees.
    if (readInt(json, "rotate", n)) {
        node->setRotation(n / 10000.0f);
    } else if (readInt(json, "rotation", n)) {
        node->setRotation(static_cast<float>(n));
    }

    if (readInt(json, "scaleX", n)) node->setScaleX(n / 10000.0f);
    if (readInt(json, "scaleY", n)) node->setScaleY(n / 10000.0f);
    // Applied last so that "scale" wins over the per-axis keys, the reverse of readScale for
    // actions, where the per-axis keys win. A value of 5000 gives 0.5.
    if (readInt(json, "scale", n)) node->setScale(n / 10000.0f);

    if (readInt(json, "tag", n)) node->setTag(n);

    std::string gui, name;
    if (readPath(json, "gui", gui) && namedFileExists(gui, kNoNodes)) {
        readString(json, "name", name);
        // The prefix is built from this node's own name and not from the prefix it was read with.
        // If "shop" is read with prefix "menu-", it registers as "menu-shop", but a node "ok" in
        // its sub-layout registers as "shop-ok".
        buildFile(gui, name + "-", depth + 1,
                  [node](eng::Node* sub) { addWithOwnOrder(node, sub); });
    }

    // The action keys are not alternatives: a node that carries several of them runs one action
    // for each.
    if (const Json* v = member(json, "spawnActions")) {
        if (eng::Action* a = readSpawnActions(*v)) node->runAction(a);
    }
    if (const Json* v = member(json, "sequenceActions")) {
        if (eng::Action* a = readSequenceActions(*v)) node->runAction(a);
    }
    std::string file;
    if (readPath(json, "spawnPath", file) && namedFileExists(file, "the animation does not play")) {
        if (eng::Action* a = readSpawnActionsFormFile(file)) node->runAction(a);
    }
    // A failed readPath leaves the previous path in file, but the && stops there, so that path is
    // not run again.
    if (readPath(json, "sequencePath", file) &&
        namedFileExists(file, "the animation does not play")) {
        if (eng::Action* a = readSequenceActionsFormFile(file)) node->runAction(a);
    }
    if (readPath(json, "actionPath", file) &&
        namedFileExists(file, "the animation does not play")) {
        if (eng::Action* a = readActionFormFile(file)) node->runAction(a);
    }
    // A single action may be endless, whereas the array readers above drop steps that never end.
    if (const Json* v = member(json, "action")) {
        if (eng::Action* a = readAction(*v)) node->runAction(a);
    }
}

}  // namespace gex
