// The layout half of EditorMgr: building node trees from the layout
// editor's files and registering their names.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/AssetLog.h"
#include "engine/formats/AssetPath.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/storage/FileUtils.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorJson.h"
#include "gex/EditorMgr.h"
#include "gex/ExButton.h"
#include "gex/ExNode.h"
#include "gex/GrayMode.h"
#include "gex/ProgressBar.h"
#include "gex/Scale9Sprite.h"
#include "gex/SortNode.h"
#include "gex/Utils.h"

namespace gex {

// ---- EditorWidget ------------------------------------------------------------

ExNode* EditorWidget::asExNode() const {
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

bool fileExists(const std::string& path) {
    return !path.empty() && eng::FileUtils::getInstance().exists(path);
}

// A file a layout names that is not there: the node is left out, and the
// log says which file and which node kind.
bool namedFileExists(const std::string& path, const char* fallback) {
    if (fileExists(path)) return true;
    if (!path.empty()) eng::logBadAsset(path, "missing", fallback);
    return false;
}

const char* const kNoNodes = "the layout builds no nodes";

// What a layout file holds at the top: one node tree or a list of them.
bool isLayoutRoot(const std::string& path, const Json& root) {
    if (root.IsObject() || root.IsArray()) return true;
    // Logged once: a file that is not JSON was logged when it was read.
    eng::logBadAsset(path, "not a layout (neither a node nor a list)", kNoNodes);
    return false;
}

bool readInt(const Json& obj, const char* key, int& out) {
    const Json* v = member(obj, key);
    return v && toInt(*v, out);
}

bool readString(const Json& obj, const char* key, std::string& out) {
    const Json* v = member(obj, key);
    if (!v || !v->IsString()) return false;
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

std::string stringOr(const Json& obj, const char* key,
                     const std::string& fallback = std::string()) {
    std::string s = fallback;
    readString(obj, key, s);
    return s;
}

// A file named inside a layout, as an asset path. Names that leave the asset
// tree (absolute, "..", drive letters) read as empty: no such file.
bool readPath(const Json& obj, const char* key, std::string& out) {
    std::string s;
    if (!readString(obj, key, s)) return false;
    out = eng::resolveAssetReference("", s);
    return true;
}

std::string pathOr(const Json& obj, const char* key) {
    std::string s;
    readPath(obj, key, s);
    return s;
}

// [a, b] of two numbers.
bool readPair(const Json& obj, const char* key, float& a, float& b) {
    const Json* v = member(obj, key);
    int x = 0, y = 0;
    if (!v || !v->IsArray() || v->Size() != 2 || !toInt((*v)[0], x) || !toInt((*v)[1], y))
        return false;
    a = static_cast<float>(x);
    b = static_cast<float>(y);
    return true;
}

bool readSize(const Json& obj, const char* key, eng::Size& out) {
    return readPair(obj, key, out.width, out.height);
}

// A pair in ten-thousandths.
bool readScaledPair(const Json& obj, const char* key, eng::Vec2& out) {
    float a, b;
    if (!readPair(obj, key, a, b)) return false;
    out = eng::Vec2(a / 10000.0f, b / 10000.0f);
    return true;
}

bool readRect(const Json& obj, const char* key, eng::Rect& out) {
    const Json* v = member(obj, key);
    int r[4];
    if (!v || !v->IsArray() || v->Size() != 4) return false;
    for (unsigned i = 0; i < 4; ++i) {
        if (!toInt((*v)[i], r[i])) return false;
    }
    out = eng::Rect(float(r[0]), float(r[1]), float(r[2]), float(r[3]));
    return true;
}

bool readColor(const Json& obj, const char* key, eng::Color3B& out) {
    const Json* v = member(obj, key);
    int c[3];
    if (!v || !v->IsArray() || v->Size() != 3) return false;
    for (unsigned i = 0; i < 3; ++i) {
        if (!toInt((*v)[i], c[i])) return false;
    }
    // Each component modulo 256.
    out = eng::Color3B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                       static_cast<uint8_t>(c[2]));
    return true;
}

// Node kinds whose colour and opacity keys apply; the containers and
// batches are plain nodes that draw nothing of their own.
bool hasColorAndOpacity(const eng::Node* node) {
    return !dynamic_cast<const SortNode*>(node) &&
           !dynamic_cast<const eng::SpriteBatchNode*>(node) &&
           !dynamic_cast<const eng::ParticleSystem*>(node);
}

void addWithOwnOrder(eng::Node* parent, eng::Node* child) {
    parent->addChild(child, child->getLocalZOrder(), child->getTag());
}

eng::Sprite* makeSprite(const Json& json) {
    eng::Sprite* sprite = nullptr;
    std::string file, image;
    if (readPath(json, "path", file)) {
        sprite = file.empty() ? nullptr : eng::Sprite::create(file);
    } else if (readString(json, "image", image)) {
        sprite = eng::Sprite::createWithSpriteFrame(safeSpriteFrame(image));
    } else {
        sprite = eng::Sprite::create();
    }
    if (!sprite) return nullptr;
    if (isTrue(json, "isGray")) setSpriteGray(sprite, true);

    const Json* names = member(json, "frames");
    int delay = 0;
    if (names && names->IsArray() && readInt(json, "framesDelay", delay)) {
        std::vector<eng::SpriteFrame*> frames;
        for (const auto& n : names->GetArray()) {
            frames.push_back(safeSpriteFrame(
                n.IsString() ? std::string(n.GetString(), n.GetStringLength()) : std::string()));
        }
        eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, delay / 1000.0f);
        eng::Animate* animate = animation ? eng::Animate::create(animation) : nullptr;
        if (animate) {
            if (intOr(json, "framesLoop", 0) != 0) {
                sprite->runAction(eng::RepeatForever::create(animate));
            } else {
                sprite->runAction(animate);
            }
        }
    }
    return sprite;
}

eng::Node* makeLabelBMFont(const Json& json) {
    const std::string text = stringOr(json, "text");
    const std::string font = pathOr(json, "font");
    const float width = static_cast<float>(intOr(json, "areaW", 0));
    eng::LabelBMFont* label = font.empty() ? nullptr : eng::LabelBMFont::create(text, font, width);
    if (!label) {
        // A font that cannot be read gives a label that shows nothing, so the
        // screen can still set its text.
        label = eng::LabelBMFont::create();
        if (!label) return nullptr;
        label->setString(text);
        label->setWidth(width);
    }
    label->setLineBreakWithoutSpace(true);
    return label;
}

eng::Node* makeLabelAtlas(const Json& json) {
    const std::string text = stringOr(json, "text");
    const std::string font = pathOr(json, "font");
    eng::LabelAtlas* label =
        font.empty()
            ? nullptr
            : eng::LabelAtlas::create(text, font, intOr(json, "itemW", 24),
                                      intOr(json, "itemH", 24), intOr(json, "startChar", 48));
    if (!label) {
        // As for bitmap fonts: an empty label instead of a hole in the screen.
        label = eng::createAutoreleased<eng::LabelAtlas>();
        if (!label) return nullptr;
        label->setString(text);
    }
    return label;
}

eng::Node* makeProgressBar(const Json& json) {
    std::string file, image;
    ProgressBar* bar = nullptr;
    if (readPath(json, "path", file)) {
        bar = ProgressBar::createInst(safeSpriteFrame("error.png"));
        if (bar && fileExists(file)) {
            eng::Sprite* inner = bar->getProgress()->getSprite();
            if (inner->setTexture(file)) bar->getProgress()->setSprite(inner);
        }
    } else if (readString(json, "image", image)) {
        bar = ProgressBar::createInst(safeSpriteFrame(image));
    }
    if (!bar) return nullptr;
    if (isTrue(json, "isRadial")) {
        bar->setIsRadial(true);
    } else {
        bar->setIsRadial(intOr(json, "state", 0) == 0);
    }
    eng::Vec2 v;
    if (readScaledPair(json, "midPoint", v)) bar->getProgress()->setMidpoint(v);
    if (readScaledPair(json, "barRate", v)) bar->getProgress()->setBarChangeRate(v);
    int n = 0;
    if (readInt(json, "maxValue", n)) bar->setMaximumValue(static_cast<float>(n));
    if (readInt(json, "value", n)) bar->setValue(static_cast<float>(n), true);
    return bar;
}

eng::Node* makeSortNode(const Json& json) {
    SortNode* s = SortNode::createInst();
    if (!s) return nullptr;
    s->setSortDirection(intOr(json, "sort", SORT_VERTICAL));
    s->setLeft(intOr(json, "left", 0));
    s->setTop(intOr(json, "top", 0));
    s->setHInterval(intOr(json, "hInterval", 0));
    s->setVInterval(intOr(json, "vInterval", 0));
    s->setColumnCount(static_cast<unsigned>(intOr(json, "column", 1)));
    s->setRowCount(static_cast<unsigned>(intOr(json, "row", 1)));
    return s;
}

}  // namespace

// ---- the tree walk -----------------------------------------------------------

template <typename Add>
void EditorMgr::buildFile(const std::string& path, const std::string& prefix, int depth, Add add) {
    if (_building.count(path)) return;  // already being built further up
    const Json& root = ConfigMgr::sharedConfigMgr()->open(path, kNoNodes);
    if (!isLayoutRoot(path, root)) return;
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
    if (!json.IsObject() || depth > kMaxLayoutDepth) return nullptr;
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
    eng::Node* node = makeNode(json, type, depth);
    if (node) applyCommonKeys(node, json, depth);
    return node;
}

eng::Node* EditorMgr::makeNode(const rapidjson::Value& json, const std::string& type, int depth) {
    eng::Size size;
    if (type == "Node") {
        eng::Node* node = eng::Node::create();
        if (readSize(json, "size", size)) node->setContentSize(size);
        return node;
    }
    if (type == "LayerColor") {
        eng::LayerColor* layer = eng::LayerColor::create();
        readSize(json, "size", size);
        layer->setContentSize(size);
        layer->setIgnoreAnchorPointForPosition(false);
        return layer;
    }
    if (type == "Sprite") return makeSprite(json);
    if (type == "SpriteBatchNode") {
        std::string image;
        if (!readPath(json, "image", image) ||
            !namedFileExists(image, "its sprite batch node is left out"))
            return nullptr;
        eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(image, 29);
        if (batch && readSize(json, "size", size)) batch->setContentSize(size);
        return batch;
    }
    if (type == "ParticleSystemQuad") {
        std::string file;
        if (!readPath(json, "path", file) || !namedFileExists(file, "no particles are shown"))
            return nullptr;
        eng::ParticleSystem* particles = eng::ParticleSystem::create(file);
        if (!particles) return nullptr;
        const int posType = intOr(json, "posType", 1);
        if (posType >= 0 && posType <= 2) {
            particles->setPositionType(static_cast<eng::ParticleSystem::PositionType>(posType));
        }
        return particles;
    }
    if (type == "LabelBMFont") return makeLabelBMFont(json);
    if (type == "LabelTTF") {
        readSize(json, "area", size);
        return eng::LabelTTF::create(stringOr(json, "text"), stringOr(json, "font"),
                                     static_cast<float>(intOr(json, "fontsize", 24)), size);
    }
    if (type == "LabelAtlas") return makeLabelAtlas(json);
    if (type == "Scale9Sprite") {
        std::string image;
        if (!readString(json, "image", image)) return nullptr;
        eng::Rect caps;
        readRect(json, "rect", caps);
        Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName(image, caps);
        if (s && readSize(json, "size", size)) s->setPreferredSize(size);
        return s;
    }
    if (type == "ExNode") {
        ExNode* node = nullptr;
        std::string file, image;
        if (readPath(json, "path", file)) {
            node = ExNode::createInst();
            eng::Sprite* back = file.empty() ? nullptr : eng::Sprite::create(file);
            if (node && back) node->addBack(back);
        } else if (readString(json, "image", image)) {
            node = ExNode::createInst();
            if (node && !node->init(safeSpriteFrame(image))) node = nullptr;
        } else {
            node = ExNode::createInst();
            if (node && readSize(json, "size", size)) node->setContentSize(size);
            if (const Json* back = member(json, "back"); node && back) {
                if (eng::Node* b = readUIAt(*back, std::string(), depth + 1)) node->addBack(b);
            }
        }
        if (!node) return nullptr;
        if (isTrue(json, "isGray")) node->setIsGray(true);
        std::string audio;
        if (readPath(json, "audio", audio)) node->setClickAudio(audio);
        int flip = 0;
        if (auto* sprite = dynamic_cast<eng::Sprite*>(node->getBack());
            sprite && readInt(json, "flip", flip)) {
            if (flip == 1 || flip == 3) sprite->setFlippedX(true);
            if (flip == 2 || flip == 3) sprite->setFlippedY(true);
        }
        return node;
    }
    if (type == "ExButton") {
        ExButton* button = ExButton::createInst(stringOr(json, "normal"), stringOr(json, "select"),
                                                stringOr(json, "click"));
        if (!button) return nullptr;
        if (isTrue(json, "isScale9")) button->setScale9Enabled(true);
        if (readSize(json, "size", size)) button->setContentSize(size);
        if (isTrue(json, "isClick")) button->setIsClick(true);
        if (isTrue(json, "isGray")) button->setIsGray(true);
        std::string audio;
        if (readPath(json, "audio", audio)) button->setClickAudio(audio);
        return button;
    }
    if (type == "ProgressBar") return makeProgressBar(json);
    if (type == "SortNode") return makeSortNode(json);
    if (type == "EditorNode") {
        std::string file;
        if (!readPath(json, "path", file) || file.empty() || _building.count(file)) return nullptr;
        const Json& root = ConfigMgr::sharedConfigMgr()->open(file, kNoNodes);
        if (!root.IsObject()) {
            if (root.IsArray()) eng::logBadAsset(file, "not a single node tree", kNoNodes);
            return nullptr;
        }
        _building.insert(file);
        eng::Node* node = readUIAt(root, std::string(), depth + 1);
        _building.erase(file);
        return node;
    }
    // Scroll views, page views and skeletal animations are not built (yet),
    // like any other type this reader does not know.
    return nullptr;
}

void EditorMgr::applyCommonKeys(eng::Node* node, const rapidjson::Value& json, int depth) {
    float x = 0, y = 0;
    readPair(json, "pos", x, y);
    node->setPosition(x, y);

    if (hasColorAndOpacity(node)) {
        if (isTrue(json, "colorLink")) node->setCascadeColorEnabled(true);
        if (isTrue(json, "opacityLink")) node->setCascadeOpacityEnabled(true);
        eng::Color3B color;
        if (readColor(json, "color", color)) node->setColor(color);
        int opacity = 0;
        if (readInt(json, "opacity", opacity)) node->setOpacity(static_cast<uint8_t>(opacity));
    }

    int flip = 0;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node); sprite && readInt(json, "flip", flip)) {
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
    if (readInt(json, "rotate", n)) {
        node->setRotation(n / 10000.0f);
    } else if (readInt(json, "rotation", n)) {
        node->setRotation(static_cast<float>(n));
    }

    if (readInt(json, "scaleX", n)) node->setScaleX(n / 10000.0f);
    if (readInt(json, "scaleY", n)) node->setScaleY(n / 10000.0f);
    if (readInt(json, "scale", n)) node->setScale(n / 10000.0f);

    if (readInt(json, "tag", n)) node->setTag(n);

    std::string gui, name;
    if (readPath(json, "gui", gui) && fileExists(gui)) {
        readString(json, "name", name);
        buildFile(gui, name + "-", depth + 1,
                  [node](eng::Node* sub) { addWithOwnOrder(node, sub); });
    }

    if (const Json* v = member(json, "spawnActions")) {
        if (eng::Action* a = readSpawnActions(*v)) node->runAction(a);
    }
    if (const Json* v = member(json, "sequenceActions")) {
        if (eng::Action* a = readSequenceActions(*v)) node->runAction(a);
    }
    std::string file;
    if (readPath(json, "spawnPath", file) && fileExists(file)) {
        if (eng::Action* a = readSpawnActionsFormFile(file)) node->runAction(a);
    }
    if (readPath(json, "sequencePath", file) && fileExists(file)) {
        if (eng::Action* a = readSequenceActionsFormFile(file)) node->runAction(a);
    }
    if (readPath(json, "actionPath", file) && fileExists(file)) {
        if (eng::Action* a = readActionFormFile(file)) node->runAction(a);
    }
    if (const Json* v = member(json, "action")) {
        if (eng::Action* a = readAction(*v)) node->runAction(a);
    }
}

}  // namespace gex
