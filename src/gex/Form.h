#pragma once
// The base of every full-screen layer: a colour layer (transparent unless a
// screen colours it) that claims the touches reaching it and hands them to
// its touchable nodes through its own TouchMgr.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "gex/EditorWidget.h"
#include "gex/EventMgr.h"
#include "gex/ExNode.h"
#include "gex/KeyFocus.h"
#include "gex/TouchMgr.h"

namespace eng {
class LabelAtlas;
class LabelBMFont;
}  // namespace eng

namespace gex {

class Form : public eng::LayerColor {
public:
    // The size every Form and Box covers: the window's frame size, set by
    // the start-up code before the first screen is made.
    static eng::Size _baseSize;

    Form();
    ~Form() override;

    // A new autoreleased Form after init(), or null.
    static Form* create();
    // Transparent black over _baseSize, back key on, touches on (one at a
    // time, claiming and swallowing at priority 0). Always succeeds.
    bool init() override;

    // When true the layer claims a touch only when one of its nodes took it,
    // so touches on empty space reach the layers below.
    bool touchThrough = false;

    TouchMgr* getTouchMgr() const { return _touchMgr.get(); }

    // The named nodes of the layout this screen loaded into uiMap (empty
    // until it loads one).
    const std::map<std::string, EditorWidget>& getUiMap() const { return uiMap; }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

    // The keyboard: Tab, Shift+Tab and the arrows move the focus over the
    // screen's buttons, Enter and Space press the focused one. A screen that
    // blocks the touches of the layers below (touchThrough off) takes every
    // key, so the screen under a dialog never answers the keyboard.
    bool onKeyPressed(eng::KeyCode key, bool shift) override;
    KeyFocus& keyFocus() { return _keyFocus; }

protected:
    // The screen kit: lookups into uiMap that never add a name to it. A name
    // the layout lacks gives an empty widget, a null node, an empty text, or
    // nothing happens, so a screen carries on with a damaged layout.
    EditorWidget widget(const std::string& name) const;
    eng::Node* named(const std::string& name) const { return widget(name).node; }
    // Sets the text of a bitmap-font or atlas label.
    void setLabel(const std::string& name, const std::string& text);
    std::string labelText(const std::string& name) const;
    // A named label looked up once, for one a screen reads or sets every
    // frame: no name lookup and no type check each time. Both views are
    // null when the layout has no label of that name.
    struct Label {
        eng::LabelBMFont* bm = nullptr;
        eng::LabelAtlas* atlas = nullptr;
    };
    Label label(const std::string& name) const;
    static void setLabel(const Label& label, const std::string& text);
    // The label's text; empty without a label.
    static const std::string& labelText(const Label& label);
    // Calls handler on this screen when the named touchable node is clicked.
    template <class T>
    void subscribe(const std::string& name, void (T::*handler)(eng::Ref*)) {
        if (ExNode* button = widget(name).asExNode())
            button->getEventMgr()->addEvent(EXNODE_CLICK, this, eventHandler(handler));
    }
    // Runs action when the named touchable node is clicked, for a button that
    // needs no handler of its own, e.g. one that opens a registered dialog:
    //   subscribe("_op_credits", [this] { Navigator::open("ui/credits.gui", getParent(), kZOver);
    //   });
    // Actions of one button run in the order they were subscribed.
    void subscribe(const std::string& name, std::function<void()> action);

    // What EditorMgr::loadUI returned for this screen's layout.
    std::map<std::string, EditorWidget> uiMap;

private:
    void runClickActions(eng::Ref* button);

    std::map<const eng::Ref*, std::vector<std::function<void()>>> _clickActions;
    std::unique_ptr<TouchMgr> _touchMgr;
    KeyFocus _keyFocus{this};
};

}  // namespace gex
