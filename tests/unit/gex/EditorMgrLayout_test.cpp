// Building screens from layout files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Armature.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "gex/ExButton.h"
#include "gex/Form.h"
#include "gex/GrayMode.h"
#include "gex/PageView.h"
#include "gex/ProgressBar.h"
#include "gex/Scale9Sprite.h"
#include "gex/ScrollView.h"
#include "gex/SortNode.h"
#include "support/SheetFixture.h"

namespace {

using Map = gex::EditorMgr::WidgetMap;

// The tests work in two ways. load() reads a layout file, hangs its trees under the fixture's
// parent and gives back a map from name to widget. build() makes one node from a JSON string and
// returns it, or null if no node can be made; the caller must add that node to a parent itself if
// it is to run in the scene.
class LayoutTest : public LayoutFixture {
protected:
    // Clears the manager's map so readUI's registrations can be looked at alone.
    void fresh() { gex::EditorMgr::sharedEditorMgr()->loadUI(nullptr, ""); }
    // Returned by reference, so it shows the shared manager's current map and changes with the
    // next load. Call fresh() first when names left by earlier loads would confuse a count.
    const Map& names() const { return gex::EditorMgr::sharedEditorMgr()->getWidgets(); }
};

TEST_F(LayoutTest, RootObjectOrArrayAttachesItsTreesInFileOrder) {
    Map one = load("ui/one.gui");
    // This has to be a fatal check, because the next line indexes the child list and would read
    // past the end of an empty one.
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    eng::Node* solo = parent->getChildren()[0];
    EXPECT_EQ(one["_solo"].node, solo);
    EXPECT_EQ(solo->getLocalZOrder(), 3);
    EXPECT_EQ(solo->getTag(), 11);
    EXPECT_EQ(solo->getPosition(), eng::Vec2(5, 6));

    parent->removeAllChildren();
    Map three = load("ui/three.gui");
    EXPECT_EQ(three.count("_solo"), 0u);  // the map starts afresh
    ASSERT_EQ(parent->getChildrenCount(), 3u);
    // No frame is stepped in this test before the list is read. _c has z order -1 and is still
    // expected last, so a list sorted by z order would fail here.
    const std::vector<eng::Node*> kids = parent->getChildren();  // order of arrival
    EXPECT_EQ(kids[0], three["_a"].node);
    EXPECT_EQ(kids[1], three["_b"].node);
    EXPECT_EQ(kids[2], three["_c"].node);
    EXPECT_EQ(three["_a"].node->getLocalZOrder(), 2);
    EXPECT_EQ(three["_c"].node->getLocalZOrder(), -1);
    EXPECT_EQ(three["_c"].node->getTag(), 3);
}

TEST_F(LayoutTest, FirstRegisteredNameWinsAndUnmadeNodesRegisterNull) {
    Map m = load("ui/names.gui");
    EXPECT_EQ(m["dup"].node->getTag(), 2);   // the child registers before its parent
    EXPECT_EQ(m["twin"].node->getTag(), 3);  // an earlier sibling before a later one
    // count() is asked before m["ghost"] is used, since operator[] adds an entry for a name it
    // does not find and the count would then be 1 in either case.
    EXPECT_EQ(m.count("ghost"), 1u);         // a type it cannot make: null, registered
    EXPECT_EQ(m["ghost"].node, nullptr);
    EXPECT_EQ(m.count("_never"), 0u);  // its children are not built
    EXPECT_EQ(m["after_ghost"].node->getTag(), 5);
    EXPECT_EQ(parent->getChildren()[0]->getChildrenCount(), 4u);

    // A name the load did not register: every view is null.
    gex::EditorWidget w = m["_nothing_here"];
    EXPECT_EQ(w.node, nullptr);
    EXPECT_EQ(w.asExNode(), nullptr);
    EXPECT_EQ(w.asSprite(), nullptr);
    EXPECT_EQ(w.asLabelAtlas(), nullptr);
    EXPECT_EQ(w.asLabelBMFont(), nullptr);
    // Views of a node of another kind are null too.
    EXPECT_EQ(m["dup"].asSprite(), nullptr);
}

// The registered name is the including node's name, a dash and the inner name, so "ok" inside "a"
// becomes "a-ok". Without the prefix the three "ok" nodes would compete for one name, and under
// the rule that the first one wins the later two could not be reached.
TEST_F(LayoutTest, SubLayoutsArePrefixedWithTheIncludingNodesName) {
    Map m = load("ui/boxes.gui");
    for (const char* owner : {"box", "a", "b"}) {
        SCOPED_TRACE(owner);
        const std::string ok = std::string(owner) + "-ok";
        ASSERT_NE(m[ok].asExNode(), nullptr);
        EXPECT_EQ(m[ok].node->getParent(), m[owner].node);
        EXPECT_NE(m[std::string(owner) + "-label"].node, nullptr);
    }
    // Each inclusion builds nodes of its own; including a file twice does not share them.
    EXPECT_NE(m["a-ok"].node, m["b-ok"].node);
    // The back node is built as a separate tree with no prefix: the first
    // inclusion's back picture keeps the bare name.
    ASSERT_NE(m["_okBack"].asSprite(), nullptr);
    EXPECT_EQ(m["_okBack"].node, m["box-ok"].asExNode()->getBack());
    EXPECT_EQ(m.count("box-_okBack"), 0u);
    // A sub-layout file that does not exist is skipped.
    EXPECT_EQ(m["nogui"].node->getChildrenCount(), 0u);
}

// Scales, anchors and "rotate" are integers in units of 1/10000, so 5000 is 0.5 and 455000 is
// 45.5. Positions, tags, z orders and "rotation" are taken as they stand.
TEST_F(LayoutTest, CommonKeysAndTheirScaledIntegers) {
    fresh();
    // One JSON node and the checks to run on it. The text is also used as the trace message, so a
    // failure shows which row it came from.
    struct Case {
        const char* json;
        std::function<void(eng::Node*)> check;
    };
    // Rows that give two keys for one property settle which wins: "rotate" beats "rotation",
    // giving 45.5 and not 10. For "visible", both 0 and false hide the node, while a string such
    // as "no" is ignored and leaves it shown.
    const Case cases[] = {
        {R"({"type":"Node","name":"n","scaleX":5000,"scale":20000})",
         [](eng::Node* n) {
             // "scale" sets both axes and overrides "scaleX": 20000 / 10000 = 2, and the 0.5 from
             // scaleX is lost.
             EXPECT_FLOAT_EQ(n->getScaleX(), 2);
             EXPECT_FLOAT_EQ(n->getScaleY(), 2);
         }},
        {R"({"type":"Node","name":"n","scaleX":5000,"scaleY":25000})",
         [](eng::Node* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 0.5f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 2.5f);
         }},
        {R"({"type":"Node","name":"n","rotate":455000,"rotation":10})",
         [](eng::Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 45.5f); }},
        {R"({"type":"Node","name":"n","rotation":-18})",
         [](eng::Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), -18); }},
        {R"({"type":"Node","name":"n","visible":0})",
         [](eng::Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {R"({"type":"Node","name":"n","visible":false})",
         [](eng::Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {R"({"type":"Node","name":"n","visible":"no"})",
         [](eng::Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {R"({"type":"Node","name":"n","anchor":[2500,10000],"zorder":4,"tag":9,"pos":[-3,7]})",
         [](eng::Node* n) {
             // 2500 / 10000 = 0.25 and 10000 / 10000 = 1.
             EXPECT_EQ(n->getAnchorPoint(), eng::Vec2(0.25f, 1));
             EXPECT_EQ(n->getLocalZOrder(), 4);
             EXPECT_EQ(n->getTag(), 9);
             EXPECT_EQ(n->getPosition(), eng::Vec2(-3, 7));
         }},
        {R"({"type":"Node","name":"n","color":[300,-1,7],"opacity":200,"colorLink":true,"opacityLink":1})",
         [](eng::Node* n) {
             // Components out of range wrap and are not clamped: 300 - 256 = 44 and -1 + 256 =
             // 255.
             EXPECT_EQ(n->getColor(), eng::Color3B(44, 255, 7));  // modulo 256
             EXPECT_EQ(n->getOpacity(), 200);
             EXPECT_TRUE(n->isCascadeColorEnabled());
             EXPECT_FALSE(n->isCascadeOpacityEnabled());  // 1 is not true
         }},
        {R"({"type":"SortNode","name":"n","color":[1,2,3],"opacity":5,"colorLink":true})",
         [](eng::Node* n) {  // a plain container: no colour keys
             EXPECT_EQ(n->getColor(), eng::Color3B(255, 255, 255));
             EXPECT_EQ(n->getOpacity(), 255);
             EXPECT_FALSE(n->isCascadeColorEnabled());
         }},
        {R"({"type":"Sprite","name":"n","image":"tile_red.png","flip":3})",
         [](eng::Node* n) {
             // Across the three flip rows, 3 flips both axes, 2 flips only Y and 4 flips neither,
             // so a value outside the known range is ignored.
             EXPECT_TRUE(n->isFlippedX());
             EXPECT_TRUE(n->isFlippedY());
         }},
        {R"({"type":"Sprite","name":"n","image":"tile_red.png","flip":2})",
         [](eng::Node* n) {
             EXPECT_FALSE(n->isFlippedX());
             EXPECT_TRUE(n->isFlippedY());
         }},
        {R"({"type":"Sprite","name":"n","image":"tile_red.png","flip":4})",
         [](eng::Node* n) {
             EXPECT_FALSE(n->isFlippedX());
             EXPECT_FALSE(n->isFlippedY());
         }},
        {R"({"type":"Sprite","name":"n","image":"tile_red.png","isGray":1})",
         [](eng::Node* n) { EXPECT_FALSE(gex::getSpriteGray(static_cast<eng::Sprite*>(n))); }},
        {R"({"type":"Sprite","name":"n","image":"tile_red.png","isGray":true})",
         [](eng::Node* n) {
             // Only a JSON true turns the sprite gray; the row before gives 1 and stays in colour.
             // The check compares program pointers, so the sprite must use the very program held
             // by the shader cache under this name.
             EXPECT_EQ(
                 static_cast<eng::Sprite*>(n)->getGLProgram(),
                 eng::ShaderCache::getInstance().getGLProgram("ShaderPositionTextureColorGray"));
         }},
        {R"({"type":"LayerColor","name":"n","pos":[10,10]})",
         [](eng::Node* n) {
             // With no size or colour keys the layer is empty and fully transparent. It is also
             // placed by its anchor point like other nodes.
             EXPECT_EQ(n->getContentSize(), eng::Size(0, 0));
             EXPECT_EQ(n->getOpacity(), 0);
             EXPECT_FALSE(n->isIgnoreAnchorPointForPosition());
         }},
        {R"({"type":"SortNode","name":"n","left":10,"top":20})",
         [](eng::Node* n) {
             auto* s = dynamic_cast<gex::SortNode*>(n);
             // A fatal check inside a lambda returns from the lambda only, so the table goes on
             // with its next row.
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getLeft(), 10);
             EXPECT_EQ(s->getTop(), 20);
             // The row gives neither direction nor columns, so these two lines pin the defaults:
             // vertical, one column.
             EXPECT_EQ(s->getSortDirection(), gex::SORT_VERTICAL);
             EXPECT_EQ(s->getColumnCount(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        eng::Node* n = build(c.json);
        // Unlike a fatal check in a row's lambda, this one ends the whole test, and the remaining
        // rows are not run.
        ASSERT_NE(n, nullptr);
        c.check(n);
    }
}

TEST_F(LayoutTest, ActionKeysEachStartTheirOwnAction) {
    eng::Node* n = build(R"({"type":"Node","name":"n",
        "spawnActions":[{"type":"MoveBy","dur":1000,"pos":[10,0]},{"type":"FadeOut","dur":1000}],
        "sequenceActions":[{"type":"DelayTime","dur":500},{"type":"ScaleTo","dur":500,"scale":20000}],
        "spawnPath":"ui/actions_list.ani","sequencePath":"ui/actions_list.ani","actionPath":"ui/actions.ani",
        "action":{"type":"RotateBy","dur":1000,"rotate":90}})");
    ASSERT_NE(n, nullptr);
    // Six keys give six running actions. The two steps in "spawnActions" are joined into one
    // action, and so are the two in "sequenceActions"; counted singly they would give more than
    // six.
    EXPECT_EQ(n->getNumberOfRunningActions(), 6u);

    // Missing files and steps that give no action start nothing.
    eng::Node* m = build(R"({"type":"Node","name":"m","actionPath":"ui/missing.ani",
        "action":{"type":"Teleport"},"spawnActions":"not a list"})");
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);

    // A frame animation named on a sprite runs on it.
    parent->addChild(build(R"({"type":"Sprite","name":"s","image":"tile_red.png",
        "frames":["trimmed.png","bar_rot.png"],"framesDelay":100})"));
    // back() is the sprite just added, as children are kept in order of arrival.
    auto* s = static_cast<eng::Sprite*>(parent->getChildren().back());
    // Three steps of 0.05 s make 0.15 s. At 100 ms a frame that is past trimmed.png and within the
    // turn of bar_rot.png.
    host->stepFrames(3, 0.05f);
    EXPECT_TRUE(s->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance().getSpriteFrameByName("bar_rot.png")));
    EXPECT_EQ(build(R"({"type":"Sprite","name":"s2","image":"tile_red.png","frames":["x"]})")
                  ->getNumberOfRunningActions(),
              0u);  // no delay: no animation
}

TEST_F(LayoutTest, EveryTypeOfTheTableLoads) {
    Map m = load("ui/every_type.gui");
    // The sample pointer is null and is never followed; it only carries the type to cast to. A
    // name that was registered with a null node gives false and not a crash, because dynamic_cast
    // of a null pointer is null.
    auto is = [&](const char* name, auto* sample) {
        using T = std::remove_pointer_t<decltype(sample)>;
        return dynamic_cast<T*>(m[name].node) != nullptr;
    };
    EXPECT_TRUE(is("_layer", (eng::LayerColor*)nullptr));
    EXPECT_TRUE(is("_spritePath", (eng::Sprite*)nullptr));
    EXPECT_TRUE(is("_sprite", (eng::Sprite*)nullptr));
    EXPECT_TRUE(is("_spriteEmpty", (eng::Sprite*)nullptr));
    EXPECT_TRUE(is("_batch", (eng::SpriteBatchNode*)nullptr));
    EXPECT_TRUE(is("_particles", (eng::ParticleSystem*)nullptr));
    EXPECT_TRUE(is("_ttf", (eng::LabelTTF*)nullptr));
    EXPECT_TRUE(is("_nine", (gex::Scale9Sprite*)nullptr));
    EXPECT_TRUE(is("_exPath", (gex::ExNode*)nullptr));
    EXPECT_TRUE(is("_button", (gex::ExButton*)nullptr));
    EXPECT_TRUE(is("_bar", (gex::ProgressBar*)nullptr));
    EXPECT_TRUE(is("_grid", (gex::SortNode*)nullptr));
    // These three are fatal because their views are followed further down without another check.
    ASSERT_NE(m["_bmfont"].asLabelBMFont(), nullptr);
    ASSERT_NE(m["_atlas"].asLabelAtlas(), nullptr);
    ASSERT_NE(m["_sprite"].asSprite(), nullptr);
    EXPECT_TRUE(is("_scroll", (gex::ScrollView*)nullptr));
    EXPECT_TRUE(is("_page", (gex::PageView*)nullptr));
    EXPECT_TRUE(is("_armature", (eng::Armature*)nullptr));
    // A skeleton the file does not hold makes no node.
    EXPECT_EQ(m["_armatureUnknown"].node, nullptr);

    // Type keys.
    EXPECT_EQ(m["_layer"].node->getContentSize(), eng::Size(200, 200));
    EXPECT_EQ(m["_layer"].node->getColor(), eng::Color3B(20, 40, 44));
    EXPECT_EQ(m["_spritePath"].node->getContentSize(), eng::Size(4, 4));
    EXPECT_TRUE(gex::getSpriteGray(m["_spriteGray"].asSprite()));
    EXPECT_EQ(m["_batch"].node->getContentSize(), eng::Size(64, 32));
    // static_cast does no check of its own and relies on the is() lines above. If a node's type
    // changes in the layout file, change both its is() line and the casts below.
    EXPECT_EQ(static_cast<eng::ParticleSystem*>(m["_particles"].node)->getPositionType(),
              eng::ParticleSystem::PositionType::GROUPED);
    EXPECT_EQ(m["_bmfont"].asLabelBMFont()->getString(), "AB");
    EXPECT_FLOAT_EQ(m["_bmfont"].asLabelBMFont()->getWidth(), 100);
    EXPECT_TRUE(m["_bmfont"].asLabelBMFont()->getLineBreakWithoutSpace());
    auto* ttf = static_cast<eng::LabelTTF*>(m["_ttf"].node);
    EXPECT_FLOAT_EQ(ttf->getFontSize(), 12);
    EXPECT_EQ(ttf->getDimensions(), eng::Size(60, 20));
    EXPECT_EQ(m["_atlas"].asLabelAtlas()->getItemWidth(), 8);
    auto* nine = static_cast<gex::Scale9Sprite*>(m["_nine"].node);
    EXPECT_EQ(nine->getCapInsets(), eng::Rect(4, 4, 8, 8));
    EXPECT_EQ(nine->getPreferredSize(), eng::Size(60, 20));

    gex::ExNode* exImage = m["_exImage"].asExNode();
    EXPECT_TRUE(exImage->getIsGray());
    EXPECT_EQ(exImage->getClickAudio(), "music/click.ogg");
    EXPECT_TRUE(exImage->getBack()->isFlippedX());
    EXPECT_EQ(exImage->getContentSize(), eng::Size(20, 20));
    EXPECT_NE(m["_exPath"].asExNode()->getBack(), nullptr);
    // A back picture given as a node is registered under its own name, and the same node is what
    // getBack() returns.
    EXPECT_EQ(m["_exBack"].asExNode()->getBack(), m["_exBackPic"].node);

    auto* button = static_cast<gex::ExButton*>(m["_button"].node);
    EXPECT_TRUE(button->getScale9Enabled());
    EXPECT_EQ(button->getContentSize(), eng::Size(40, 24));
    // With nine-slice scaling on, the normal picture takes the button's size and not that of its
    // image.
    EXPECT_EQ(button->getNormalImage()->getContentSize(), eng::Size(40, 24));
    EXPECT_TRUE(button->getIsClick());
    EXPECT_TRUE(button->getClickImage()->isVisible());
    EXPECT_EQ(button->getClickAudio(), "music/button.ogg");

    auto* bar = static_cast<gex::ProgressBar*>(m["_bar"].node);
    EXPECT_FALSE(bar->getIsRadial());
    EXPECT_FLOAT_EQ(bar->getMaximumValue(), 10);
    // The percentage runs to 100 whatever the bar's maximum is, here 10.
    EXPECT_FLOAT_EQ(bar->getProgress()->getPercentage(), 50);
    auto* barPath = static_cast<gex::ProgressBar*>(m["_barPath"].node);
    EXPECT_TRUE(barPath->getIsRadial());
    EXPECT_EQ(barPath->getProgress()->getSprite()->getContentSize(), eng::Size(4, 4));

    auto* grid = static_cast<gex::SortNode*>(m["_grid"].node);
    EXPECT_EQ(grid->getNodeCount(), 3u);
    // Item indexes start at 0, so _cell1 is the second item.
    EXPECT_EQ(grid->getNode(1), m["_cell1"].node);

    // The scroll view's children are items of its SortNode container.
    auto* scroll = static_cast<gex::ScrollView*>(m["_scroll"].node);
    EXPECT_EQ(scroll->getViewSize(), eng::Size(100, 120));
    EXPECT_EQ(scroll->getDirection(), gex::SCROLL_VERTICAL);
    auto* rows = dynamic_cast<gex::SortNode*>(scroll->getContainer());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->getNode(1), m["_row1"].node);
    // The container is 105 high in a view of 120: its size follows its rows and is not stretched
    // to fill the view.
    EXPECT_EQ(scroll->getContainerSize(), eng::Size(100, 105));
    auto* page = static_cast<gex::PageView*>(m["_page"].node);
    EXPECT_EQ(page->getDirection(), gex::SCROLL_HORIZONTAL);
    EXPECT_EQ(page->getPageIndex(m["_page1"].node), 1u);
    EXPECT_EQ(page->getContainerSize(), eng::Size(200, 100));
    page->offsetToPage(1, false);
    // The dots are read straight after the page change, with no frame stepped in between. The size
    // check is fatal because the next line takes the second dot.
    ASSERT_EQ(page->getPageDots().size(), 2u);
    EXPECT_FLOAT_EQ(page->getPageDots()[1]->getPositionX(), 56);

    // Armatures play "index" at "speed", or the list of "names".
    eng::ArmatureAnimation* wave = static_cast<eng::Armature*>(m["_armature"].node)->getAnimation();
    EXPECT_EQ(wave->getCurrentName(), "wave");
    EXPECT_FLOAT_EQ(wave->getSpeedScale(), 2);
    eng::ArmatureAnimation* list =
        static_cast<eng::Armature*>(m["_armatureList"].node)->getAnimation();
    EXPECT_EQ(list->getCurrentName(), "jump");
    // The animation is advanced by hand and not through the host. 0.5 s runs 0.1 s past the end of
    // "jump", so the next name in the list must have begun.
    list->update(0.5f);  // jump lasts 0.4 s
    EXPECT_EQ(list->getCurrentName(), "wave");

    // The embedded layout's root became the node and registered under both names.
    EXPECT_EQ(m["_embedded"].node, m["_inner"].node);
    EXPECT_EQ(m["_embedded"].node->getPosition(), eng::Vec2(-100, -100));  // outer keys win
    EXPECT_EQ(m["_embedded"].node->getTag(), 7);                           // kept: no outer tag
    EXPECT_NE(m["_withGui-ok"].node, nullptr);
}

// When a type cannot get what it needs, build() returns null and no half-made node. The rows cover
// a key left out, a picture or layout file that is not there, a root that is an array, and a type
// that is unknown or absent.
TEST_F(LayoutTest, RequiredKeysMissingMakeNoNode) {
    fresh();
    const char* cases[] = {
        R"({"type":"SpriteBatchNode","name":"x","children":[{"type":"Node","name":"kid"}]})",
        R"({"type":"SpriteBatchNode","name":"x","image":"formats/none.png"})",
        R"({"type":"ParticleSystemQuad","name":"x"})",
        R"({"type":"ProgressBar","name":"x","maxValue":3})",
        R"({"type":"Scale9Sprite","name":"x"})",
        R"({"type":"EditorNode","name":"x"})",
        R"({"type":"EditorNode","name":"x","path":"ui/array_root.gui"})",
        R"({"type":"EditorNode","name":"x","path":"ui/missing.gui"})",
        R"({"type":"Armature","name":"x","keyPre":"armature/hero"})",
        R"({"type":"Unheard","name":"x"})",
        R"({"name":"x"})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(build(json), nullptr);
    }
    // "kid" is the child in the first row: children of a node that was not made are not built. "x"
    // is not looked up here because a failed node may still register its name with null.
    EXPECT_EQ(names().count("kid"), 0u);
}

TEST_F(LayoutTest, BadFilesLoadNothingAndNeverCrash) {
    for (const char* path :
         {"ui/missing.gui", "ui/empty.gui", "ui/not_json.gui", "ui/number_root.gui", ""}) {
        SCOPED_TRACE(path);
        // The map must be empty and hold nothing from the load before it. The last path in the
        // list is the empty string.
        EXPECT_TRUE(load(path).empty());
        EXPECT_EQ(parent->getChildrenCount(), 0u);
    }
    // Wrong-typed keys read as absent; the nodes whose type and name can be
    // read still load.
    Map m = load("ui/wrong_types.gui");
    // The name can be read although the type cannot, so the entry exists and holds null.
    EXPECT_EQ(m.count("_numType"), 1u);
    EXPECT_EQ(m["_numType"].node, nullptr);
    ASSERT_NE(m["_strPos"].node, nullptr);
    EXPECT_EQ(m["_strPos"].node->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(m["_strPos"].node->getChildrenCount(), 0u);
    EXPECT_EQ(m["_strPos"].node->getNumberOfRunningActions(), 0u);
    EXPECT_NE(m["_badFrames"].asSprite(), nullptr);
    EXPECT_NE(m["_badButton"].asExNode(), nullptr);
    EXPECT_NE(m["_badSort"].node, nullptr);
    EXPECT_NE(m["_badBar"].node, nullptr);
    EXPECT_EQ(m["_fine"].node->getPosition(), eng::Vec2(3, 4));  // fractions are cut off
    // The six nodes found above, from _strPos to _fine, and the nameless one make 7. _numType gave
    // no node and so adds no child.
    EXPECT_EQ(parent->getChildrenCount(), 7u);                   // the one without a name too

    // Action files that are missing, empty, not JSON or wrong-typed start nothing.
    for (const char* ani :
         {"ui/missing.ani", "ui/empty.ani", "ui/not_json.ani", "ui/wrong_types.ani"}) {
        SCOPED_TRACE(ani);
        // The same file is put under three keys, since a single action, a spawn list and a
        // sequence list are each read from a file of their own.
        const std::string json = std::string(R"({"type":"Node","name":"n","actionPath":")") + ani +
                                 R"(","spawnPath":")" + ani + R"(","sequencePath":")" + ani +
                                 R"("})";
        eng::Node* n = build(json.c_str());
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// By the prefix rule, a second round of the file inside "loop" would register "loop-loop". Its
// absence, and a "loop" without children, show that the inclusion was cut at the first repeat.
TEST_F(LayoutTest, FilesThatIncludeThemselvesStopAtTheRepeat) {
    Map m = load("ui/self.gui");
    ASSERT_NE(m["loop"].node, nullptr);
    EXPECT_EQ(m["loop"].node->getChildrenCount(), 0u);
    EXPECT_EQ(m["again"].node, nullptr);
    EXPECT_EQ(m.count("loop-loop"), 0u);
}

TEST_F(LayoutTest, DeeplyNestedTreesStopAtTheDepthLimit) {
    // File names are appended straight to this string, so it must end with a separator.
    const std::string dir = eng::test::makeTempDir("layout-deep");
    // Wraps a leaf in the given number of nodes: nested(2) gives n0 holding n1 holding leaf. It
    // builds the text in loops, so the test itself does not recurse at great depths.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += R"({"type":"Node","name":"n)" + std::to_string(i) + R"(","children":[)";
        s += R"({"type":"Node","name":"leaf"})";
        for (int i = 0; i < depth; ++i) s += "]}";
        return s;
    };
    // With n0 at level 0, the leaf lands exactly on level kMaxLayoutDepth, the deepest that is
    // still built. The stream is a temporary, so the file is closed at the end of the statement,
    // before anything loads it.
    std::ofstream(dir + "ok.gui") << nested(gex::EditorMgr::kMaxLayoutDepth);
    std::ofstream(dir + "deep.gui") << nested(20000);
    // Balanced brackets with no node in them, so the depth has to be handled while the JSON is
    // being read, before any node is built.
    std::ofstream(dir + "brackets.gui") << std::string(200000, '[') + std::string(200000, ']');
    // An action nested far beyond the readers' limit.
    std::string ani;
    for (int i = 0; i < 5000; ++i) ani += R"({"type":"Repeat","times":2,"action":)";
    // The 5000 closing braces match the 5000 Repeat openings, so the text is well formed and only
    // its depth can make it fail.
    ani += R"({"type":"MoveBy","dur":100,"pos":[1,1]})" + std::string(5000, '}');
    std::ofstream(dir + "deep.ani") << ani;

    EXPECT_NE(load(dir + "ok.gui")["leaf"].node, nullptr);
    parent->removeAllChildren();
    Map deep = load(dir + "deep.gui");
    EXPECT_NE(deep["n0"].node, nullptr);
    // A tree that is too deep is cut off and not refused: the levels from n0 to the limit are
    // built, the next one is not registered, and neither is the leaf at level 20000.
    EXPECT_NE(deep["n" + std::to_string(gex::EditorMgr::kMaxLayoutDepth)].node, nullptr);
    EXPECT_EQ(deep.count("n" + std::to_string(gex::EditorMgr::kMaxLayoutDepth + 1)), 0u);
    EXPECT_EQ(deep.count("leaf"), 0u);
    parent->removeAllChildren();
    EXPECT_TRUE(load(dir + "brackets.gui").empty());
    // (Read by absolute path: a layout may only name files inside the tree.)
    EXPECT_EQ(gex::EditorMgr::sharedEditorMgr()->readActionFormFile(dir + "deep.ani"), nullptr);
}

TEST_F(LayoutTest, PathsThatLeaveTheAssetTreeReadAsMissing) {
    fresh();
    const std::string sheet =
        eng::test::sheetFixture().pngPath;  // an existing file outside the tree
    // This file can be loaded by its relative path, as the last case shows, but its absolute path
    // is refused all the same.
    const std::string self = std::string(GLEAMDROP_SOURCE_DIR) + "/tests/fixtures/ui/sub_ok.gui";
    EXPECT_EQ(build((R"({"type":"Sprite","name":"a","path":")" + sheet + R"("})").c_str()),
              nullptr);
    EXPECT_EQ(build(R"({"type":"Sprite","name":"b","path":"../fixtures/formats/spark.png"})"),
              nullptr);
    EXPECT_EQ(build((R"({"type":"EditorNode","name":"c","path":")" + self + R"("})").c_str()),
              nullptr);
    // A refused "gui" costs the node only its included children and the node itself is still made,
    // whereas a refused "path" above gives no node at all.
    eng::Node* g = build((R"({"type":"Node","name":"d","gui":")" + self + R"("})").c_str());
    EXPECT_EQ(g->getChildrenCount(), 0u);
    // The path goes into ui, up twice and back down to a real file. Climbing above the root on the
    // way is enough to refuse it, wherever it ends.
    eng::Node* up = build(R"({"type":"Node","name":"e","gui":"ui/../../fixtures/ui/sub_ok.gui"})");
    EXPECT_EQ(up->getChildrenCount(), 0u);
    // Inside the tree, "." and ".." segments are fine.
    eng::Node* fine = build(R"({"type":"Node","name":"f","gui":"formats/../ui/./sub_ok.gui"})");
    // "formats/.." comes back to the root and "./" stays in ui, so the path never rises above the
    // root.
    EXPECT_EQ(fine->getChildrenCount(), 1u);
}

TEST_F(LayoutTest, AScreenFindsItsButtonByNameAndGetsItsClicks) {
    struct Screen : public gex::Form {
        int clicks = 0;
        void onOk(eng::Ref*) { ++clicks; }
    };
    // This is a static member, set before the screen is made. The test does not put the old value
    // back, so it stays for tests that run later in the same process.
    gex::Form::_baseSize = eng::Size(480, 800);
    auto* screen = new Screen();
    screen->init();
    // This gives up the reference that new created, so the screen must be added to the scene
    // before the autorelease pool is emptied.
    screen->autorelease();
    scene()->addChild(screen);
    // Called directly and not through load(), so that the trees hang under the screen and not
    // under the fixture's parent.
    Map m = gex::EditorMgr::sharedEditorMgr()->loadUI(screen, "ui/boxes.gui");
    gex::ExNode* ok = m["a-ok"].asExNode();
    ASSERT_NE(ok, nullptr);
    // The handler is added to the event manager of "a-ok" alone, which is why the tap on box-ok
    // below leaves the count at 1.
    ok->getEventMgr()->addEvent(gex::EXNODE_CLICK, screen, gex::eventHandler(&Screen::onOk));
    host->step();
    // "a" sits at (100, 0); its ok node takes its back picture's 20 × 20.
    host->tap(eng::Vec2(110, 10));
    host->tap(eng::Vec2(10, 10));  // box-ok: another node, another manager
    EXPECT_EQ(screen->clicks, 1);
    ok->touchAble = false;  // how screens disable a button
    host->tap(eng::Vec2(110, 10));
    // The tap is at the same point that counted before, so a count still at 1 shows that touchAble
    // alone stops the click.
    EXPECT_EQ(screen->clicks, 1);
}

TEST_F(LayoutTest, EveryLayoutOfTheGameLoadsFromTheAssets) {
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    // The purge follows the change of root, so that configuration held from the fixture tree is
    // not used for the game's files.
    gex::ConfigMgr::sharedConfigMgr()->purgeAll();
    for (const char* file :
         {"ui/buy.gui", "ui/fresh3.gui", "ui/help.gui", "ui/menu.gui", "ui/over.gui",
          "ui/pause.gui", "ui/quest.gui", "ui/scene.gui", "ui/stageclear.gui", "ui/tips.gui"}) {
        SCOPED_TRACE(file);
        parent->removeAllChildren();
        Map m = load(file);
        EXPECT_FALSE(m.empty());
        // An entry with a null node means that the layout names a node which could not be made,
        // for instance because of an unknown type or a missing picture. The message gives its
        // name.
        for (const auto& [name, widget] : m) EXPECT_NE(widget.node, nullptr) << name;
    }
}

}  // namespace
