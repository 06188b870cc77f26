// The node makers of the layout file's types and the table that names them.
#include "gex/LayoutTypes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/AssetLog.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Armature.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorJson.h"
#include "gex/EditorMgr.h"
#include "gex/ExButton.h"
#include "gex/ExNode.h"
#include "gex/GrayMode.h"
#include "gex/PageView.h"
#include "gex/ProgressBar.h"
#include "gex/Scale9Sprite.h"
#include "gex/ScrollView.h"
#include "gex/SortNode.h"
#include "gex/Utils.h"

namespace gex {

namespace {

using namespace editorjson;

// The first source that reads wins: a "path" file, then an "image" frame, then a sprite with no
// picture. An empty path or a file that cannot be loaded gives null and does not fall back to
// "image".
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
    // The animation needs both an array "frames" and "framesDelay"; with either missing the sprite
    // stays still.
    if (names && names->IsArray() && readInt(json, "framesDelay", delay)) {
        std::vector<eng::SpriteFrame*> frames;
        for (const auto& n : names->GetArray()) {
            // An entry that is not a string is looked up under an empty name instead of being
            // skipped, so the list keeps its length and the later frames keep their place in time.
            frames.push_back(safeSpriteFrame(
                n.IsString() ? std::string(n.GetString(), n.GetStringLength()) : std::string()));
        }
        // The delay is given in thousandths of a second, and the float divisor keeps the fraction:
        // 50 becomes 0.05, where an integer division would give 0.
        eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, delay / 1000.0f);
        eng::Animate* animate = animation ? eng::Animate::create(animation) : nullptr;
        if (animate) {
            // Any "framesLoop" but 0 repeats without end; 0 or a missing key plays the frames
            // once.
            if (intOr(json, "framesLoop", 0) != 0) {
                sprite->runAction(eng::RepeatForever::create(animate));
            } else {
                sprite->runAction(animate);
            }
        }
    }
    return sprite;
}

// Tries the named font first and falls back to a bare label, so null comes back only when even the
// bare label cannot be made.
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
        // The bare label was created without arguments, so the text and width that the normal path
        // passes to create have to be set here.
        label->setString(text);
        label->setWidth(width);
    }
    // Set after the two paths meet, so the fallback label breaks its lines by the same rule.
    label->setLineBreakWithoutSpace(true);
    return label;
}

// Cuts the font picture into cells of "itemW" by "itemH", 24 by 24 unless given, with the first
// cell standing for character code "startChar"; the default 48 is '0' in ASCII, which suits a
// strip of digits.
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
        // Only the text carries over to the fallback; the cell size and start character are not
        // applied to it.
        label->setString(text);
    }
    return label;
}

// A bar is created from a sprite frame, so one given by "path" starts on the "error.png" frame and
// then has the texture of its inner sprite exchanged for the file. With neither "path" nor "image"
// there is no bar.
eng::Node* makeProgressBar(const Json& json) {
    std::string file, image;
    ProgressBar* bar = nullptr;
    if (readPath(json, "path", file)) {
        bar = ProgressBar::createInst(safeSpriteFrame("error.png"));
        // If the file is missing or its texture does not load, the bar stays in the layout with
        // the "error.png" picture.
        if (bar && fileExists(file)) {
            eng::Sprite* inner = bar->getProgress()->getSprite();
            if (inner->setTexture(file)) bar->getProgress()->setSprite(inner);
        }
    } else if (readString(json, "image", image)) {
        bar = ProgressBar::createInst(safeSpriteFrame(image));
    }
    if (!bar) return nullptr;
    // A true "isRadial" decides alone; otherwise "state" does, and a missing "state" counts as 0.
    // So a bar with neither key is radial, and one with only "state" 1 is not.
    if (isTrue(json, "isRadial")) {
        bar->setIsRadial(true);
    } else {
        bar->setIsRadial(intOr(json, "state", 0) == 0);
    }
    eng::Vec2 v;
    if (readScaledPair(json, "midPoint", v)) bar->getProgress()->setMidpoint(v);
    if (readScaledPair(json, "barRate", v)) bar->getProgress()->setBarChangeRate(v);
    int n = 0;
    // The maximum goes in before the value, so that setValue already runs against the layout's own
    // maximum.
    if (readInt(json, "maxValue", n)) bar->setMaximumValue(static_cast<float>(n));
    if (readInt(json, "value", n)) bar->setValue(static_cast<float>(n), true);
    return bar;
}

// Every key has a default: one column and one row, sorted vertically, with no margins or gaps. The
// result must stay a SortNode or null, because makeScrollView casts it back to SortNode.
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

eng::Node* makePlainNode(const Json& json) {
    eng::Node* node = eng::Node::create();
    eng::Size size;
    // Without "size" the node keeps the content size it was created with.
    if (node && readSize(json, "size", size)) node->setContentSize(size);
    return node;
}

eng::Node* makeLayerColor(const Json& json) {
    eng::LayerColor* layer = eng::LayerColor::create();
    if (!layer) return nullptr;
    eng::Size size;
    readSize(json, "size", size);
    // Runs whether or not "size" was read, so the layer does not keep the size that create gave
    // it.
    layer->setContentSize(size);
    // Makes the layer's position refer to its anchor point, as for other nodes, instead of to its
    // lower left corner.
    layer->setIgnoreAnchorPointForPosition(false);
    return layer;
}

// Exists for its return type: plain takes a function returning eng::Node*, and makeSprite, which
// returns eng::Sprite*, cannot be its template argument.
eng::Node* makeSpriteNode(const Json& json) {
    return makeSprite(json);
}

// Here "image" is read as a file path, not as a frame name as in makeSprite. The file is checked
// before the batch is created, and without it the node is dropped.
eng::Node* makeSpriteBatchNode(const Json& json) {
    std::string image;
    if (!readPath(json, "image", image) ||
        !namedFileExists(image, "its sprite batch node is left out"))
        return nullptr;
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(image, 29);
    eng::Size size;
    if (batch && readSize(json, "size", size)) batch->setContentSize(size);
    return batch;
}

eng::Node* makeParticleSystem(const Json& json) {
    std::string file;
    if (!readPath(json, "path", file) || !namedFileExists(file, "no particles are shown"))
        return nullptr;
    eng::ParticleSystem* particles = eng::ParticleSystem::create(file);
    if (!particles) return nullptr;
    const int posType = intOr(json, "posType", 1);
    // The range is checked before the cast, so a number outside the enum's 0 to 2, such as 3,
    // leaves the position type the particle file or the system itself set.
    if (posType >= 0 && posType <= 2) {
        particles->setPositionType(static_cast<eng::ParticleSystem::PositionType>(posType));
    }
    return particles;
}

// Only the text itself carries meaning for the result; a missing "area" passes on a
// default-constructed size, and a missing "fontsize" means 24.
eng::Node* makeLabelTTF(const Json& json) {
    eng::Size size;
    readSize(json, "area", size);
    return eng::LabelTTF::create(stringOr(json, "text"), stringOr(json, "font"),
                                 static_cast<float>(intOr(json, "fontsize", 24)), size);
}

eng::Node* makeScale9Sprite(const Json& json) {
    std::string image;
    // The frame name is the one required key. "rect" gives the cap insets, and "size" the
    // preferred size the sprite is stretched to.
    if (!readString(json, "image", image)) return nullptr;
    eng::Rect caps;
    readRect(json, "rect", caps);
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName(image, caps);
    eng::Size size;
    if (s && readSize(json, "size", size)) s->setPreferredSize(size);
    return s;
}

// The three frame names are optional here: each goes through stringOr, so a missing one does not
// stop the button from being made.
eng::Node* makeExButton(const Json& json) {
    ExButton* button = ExButton::createInst(stringOr(json, "normal"), stringOr(json, "select"),
                                            stringOr(json, "click"));
    if (!button) return nullptr;
    if (isTrue(json, "isScale9")) button->setScale9Enabled(true);
    eng::Size size;
    if (readSize(json, "size", size)) button->setContentSize(size);
    if (isTrue(json, "isClick")) button->setIsClick(true);
    if (isTrue(json, "isGray")) button->setIsGray(true);
    std::string audio;
    if (readPath(json, "audio", audio)) button->setClickAudio(audio);
    return button;
}

// A scroll view on a SortNode container that takes the SortNode keys, so a
// layout can lay out a list or a grid of items to scroll through.
eng::Node* makeScrollView(const Json& json) {
    // The same json feeds both parts: the container takes the sorting keys, and the view takes
    // "size" and "scroll". The downcast holds because makeSortNode returns a SortNode or null.
    auto* container = static_cast<SortNode*>(makeSortNode(json));
    eng::Size size;
    readSize(json, "size", size);
    ScrollView* view = container ? ScrollView::create(size, container) : nullptr;
    if (!view) return nullptr;
    // Clamped before the cast so that the enum gets a value in its range: -1 becomes 0, and
    // anything above SCROLL_BOTH becomes SCROLL_BOTH.
    view->setDirection(static_cast<ScrollViewDirection>(
        std::clamp(intOr(json, "scroll", SCROLL_BOTH), 0, static_cast<int>(SCROLL_BOTH))));
    return view;
}

// Pages along "scroll" (vertical by default); "dotOn"/"dotOff" frame names
// with "dotPos" (view space) and "dotGap" add the page dots.
eng::Node* makePageView(const Json& json) {
    eng::Size size;
    readSize(json, "size", size);
    PageView* view = PageView::create(size);
    if (!view) return nullptr;
    // This reaches PageView::setDirection, which also turns the sort direction of the pages for a
    // horizontal or vertical value.
    view->setDirection(static_cast<ScrollViewDirection>(
        std::clamp(intOr(json, "scroll", SCROLL_VERTICAL), 0, static_cast<int>(SCROLL_BOTH))));
    if (SortNode* pages = view->getSortNode()) {
        pages->setHInterval(intOr(json, "hInterval", 0));
        pages->setVInterval(intOr(json, "vInterval", 0));
        // One line of pages along the axis, whichever it is.
        pages->setColumnCount(1);
        pages->setRowCount(1);
    }
    std::string on, off;
    eng::Vec2 centre;
    // Both frame names are needed; one alone adds no dots. Pages added after this call are still
    // counted, since PageView rebuilds its dots when the content moves and the page count has
    // changed.
    if (readString(json, "dotOn", on) && readString(json, "dotOff", off)) {
        readPair(json, "dotPos", centre.x, centre.y);
        view->setPageDots(on, off, centre, static_cast<float>(intOr(json, "dotGap", 20)));
    }
    return view;
}

// A skeletal animation of the skeleton "key" from the files "keyPre" + ".xml",
// ".plist" and ".png"; plays "index" (or the list "names") with "loop" and
// "speed" (ten-thousandths).
eng::Node* makeArmature(const Json& json) {
    std::string base, key;
    if (!readString(json, "key", key)) return nullptr;
    // The files are registered before Armature::create, which is given only the skeleton's name.
    // Without "keyPre" the skeleton has to be known already from an earlier load.
    if (readPath(json, "keyPre", base) && !base.empty())
        eng::ArmatureDataManager::getInstance().addArmatureFile(base);
    eng::Armature* armature = eng::Armature::create(key);
    if (!armature) return nullptr;
    eng::ArmatureAnimation* animation = armature->getAnimation();
    const int loop = intOr(json, "loop", -1);
    std::string index;
    // "index" takes precedence; "names" is looked at only without it. With neither, no animation
    // is started here.
    if (readString(json, "index", index)) {
        animation->play(index, eng::ArmatureAnimation::kOwn, eng::ArmatureAnimation::kOwn, loop, 0);
    } else if (const Json* names = member(json, "names"); names && names->IsArray()) {
        std::vector<std::string> list;
        for (const auto& n : names->GetArray()) {
            if (n.IsString()) list.emplace_back(n.GetString(), n.GetStringLength());
        }
        // A list repeats only when "loop" is exactly 1, so the default -1 plays it once, whereas
        // play above receives the number unchanged.
        animation->playWithNames(list, eng::ArmatureAnimation::kOwn, loop == 1);
    }
    int speed = 0;
    // 10000 is normal speed, and 5000 gives 0.5, half speed. Without the key the scale is left
    // alone.
    if (readInt(json, "speed", speed)) animation->setSpeedScale(speed / 10000.0f);
    return armature;
}

// Adapts a maker that needs only the node object.
template <eng::Node* (*Make)(const Json&)>
eng::Node* plain(EditorMgr&, const Json& json, int) {
    // Make is a template argument, so each maker gets its own function with the Maker signature
    // and the table can hold a simple pointer.
    return Make(json);
}

}  // namespace

// Takes its background from the first of "path", "image" and "back" that applies; "size" and
// "back" are read only without the other two. A "path" that does not load leaves a node without
// background, while a failed init on a frame gives null.
eng::Node* LayoutTypes::makeExNode(EditorMgr& mgr, const Json& json, int depth) {
    ExNode* node = ExNode::createInst();
    if (!node) return nullptr;
    std::string file, image;
    if (readPath(json, "path", file)) {
        eng::Sprite* back = file.empty() ? nullptr : eng::Sprite::create(file);
        if (back) node->addBack(back);
    } else if (readString(json, "image", image)) {
        if (!node->init(safeSpriteFrame(image))) return nullptr;
    } else {
        eng::Size size;
        if (readSize(json, "size", size)) node->setContentSize(size);
        if (const Json* back = member(json, "back")) {
            // The background can be a whole node tree of its own. It is built one level deeper, so
            // the tree walk's depth count includes it.
            if (eng::Node* b = mgr.readUIAt(*back, std::string(), depth + 1)) node->addBack(b);
        }
    }
    if (isTrue(json, "isGray")) node->setIsGray(true);
    std::string audio;
    if (readPath(json, "audio", audio)) node->setClickAudio(audio);
    int flip = 0;
    // Flipping applies only to a background that is a sprite; the cast gives null for other nodes
    // and for no background. 1 flips along x, 2 along y, and 3 both.
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node->getBack());
        sprite && readInt(json, "flip", flip)) {
        if (flip == 1 || flip == 3) sprite->setFlippedX(true);
        if (flip == 2 || flip == 3) sprite->setFlippedY(true);
    }
    return node;
}

// Builds the tree of another layout file in place of this node.
eng::Node* LayoutTypes::makeEditorNode(EditorMgr& mgr, const Json& json, int depth) {
    std::string file;
    // _building holds the files whose trees are under construction. If A includes B and B includes
    // A again, the inner A is found here and gives null, which ends the recursion.
    if (!readPath(json, "path", file) || file.empty() || mgr._building.count(file)) return nullptr;
    const Json& root = ConfigMgr::sharedConfigMgr()->open(file, kNoNodes);
    if (!root.IsObject()) {
        isLayoutRoot(file, root);  // logs a file that is no layout at all
        if (root.IsArray()) eng::logBadAsset(file, "not a single node tree", kNoNodes);
        return nullptr;
    }
    mgr._building.insert(file);
    eng::Node* node = mgr.readUIAt(root, std::string(), depth + 1);
    // Erased once the tree is done, so the same file can be used again beside this one; only
    // nesting inside itself is refused.
    mgr._building.erase(file);
    return node;
}

// One table entry. It is nested in the class so that the table can point at the private makers.
struct LayoutTypes::Row {
    const char* type;
    Maker make;
};

const LayoutTypes::Row* LayoutTypes::table(size_t& count) {
    static const Row rows[] = {
        {"Node", plain<makePlainNode>},
        {"LayerColor", plain<makeLayerColor>},
        {"Sprite", plain<makeSpriteNode>},
        {"SpriteBatchNode", plain<makeSpriteBatchNode>},
        {"ParticleSystemQuad", plain<makeParticleSystem>},
        {"LabelBMFont", plain<makeLabelBMFont>},
        {"LabelTTF", plain<makeLabelTTF>},
        {"LabelAtlas", plain<makeLabelAtlas>},
        {"Scale9Sprite", plain<makeScale9Sprite>},
        {"ExNode", &LayoutTypes::makeExNode},
        {"ExButton", plain<makeExButton>},
        {"ProgressBar", plain<makeProgressBar>},
        {"SortNode", plain<makeSortNode>},
        {"ScrollView", plain<makeScrollView>},
        {"PageView", plain<makePageView>},
        {"Armature", plain<makeArmature>},
        {"EditorNode", &LayoutTypes::makeEditorNode},
    };
    // Counted from the array itself, so a new row needs no other change.
    count = sizeof rows / sizeof rows[0];
    return rows;
}

// Compares the whole name, case included, row by row; the first match wins.
LayoutTypes::Maker LayoutTypes::find(const std::string& type) {
    size_t count = 0;
    const Row* rows = table(count);
    for (size_t i = 0; i < count; ++i) {
        if (type == rows[i].type) return rows[i].make;
    }
    return nullptr;
}

}  // namespace gex
