/*
 * Routes a full-screen layer's input: touch phases go to its TouchMgr, keys to its KeyFocus, and
 * the clicks that result come back through the listeners set by subscribe. Text and button lookups
 * go through uiMap and turn into no-ops for unknown names. The input handlers hold a reference to
 * the layer, because a click may remove it while they run. Box builds on the same set-up with a
 * backdrop of its own opacity and touch priority.
 */
#include "gex/Form.h"

#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "gex/Box.h"

namespace gex {

eng::Size Form::_baseSize;

Form::Form() : _touchMgr(std::make_unique<TouchMgr>(this)) {}

Form::~Form() = default;

Form* Form::create() {
    return eng::createAutoreleased<Form>();
}

EditorWidget Form::widget(const std::string& name) const {
    auto it = uiMap.find(name);
    return it == uiMap.end() ? EditorWidget() : it->second;
}

void Form::setLabel(const std::string& name, const std::string& text) {
    setLabel(label(name), text);
}

std::string Form::labelText(const std::string& name) const {
    return labelText(label(name));
}

Form::Label Form::label(const std::string& name) const {
    const EditorWidget w = widget(name);
    Label found;
    found.bm = w.asLabelBMFont();
    // The atlas view is tried only without a bitmap font, so at most one pointer is set.
    if (!found.bm) found.atlas = w.asLabelAtlas();
    return found;
}

void Form::setLabel(const Label& label, const std::string& text) {
    if (label.bm)
        label.bm->setString(text);
    else if (label.atlas)
        label.atlas->setString(text);
}

const std::string& Form::labelText(const Label& label) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    if (label.bm) return label.bm->getString();
    if (label.atlas) return label.atlas->getString();
    return kNone;
}

void Form::subscribe(const std::string& name, std::function<void()> action) {
    ExNode* button = widget(name).asExNode();
    // An empty std::function would throw when called, so it is refused here.
    if (!button || !action) return;
    // Indexing makes the list on first use; a second subscribe for the same button finds it
    // non-empty and only appends, giving two actions and one listener.
    std::vector<std::function<void()>>& actions = _clickActions[button];
    // One listener per button runs all of its actions, so each runs once a click.
    if (actions.empty())
        button->getEventMgr()->addEvent(EXNODE_CLICK, this, eventHandler(&Form::runClickActions));
    actions.push_back(std::move(action));
}

void Form::runClickActions(eng::Ref* button) {
    auto it = _clickActions.find(button);
    if (it == _clickActions.end()) return;
    // A copy: an action may close this screen or subscribe more.
    const std::vector<std::function<void()>> actions = it->second;
    // Only the local copy is used from here on; an action subscribed during the loop first runs at
    // the next click.
    for (const std::function<void()>& action : actions) action();
}

bool Form::init() {
    initWithColor(eng::Color4B(0, 0, 0, 0), _baseSize.width, _baseSize.height);
    setKeypadEnabled(true);
    setTouchMode(TouchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    return true;
}

// Each phase holds the layer: a click handler may close the screen (remove
// it from its parent) while its touch manager is still at work.
bool Form::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    eng::RefPtr<Form> keep(this);
    const bool found = _touchMgr->onTouchBegan(touch, event);
    return touchThrough ? found : true;
}

void Form::onTouchMoved(eng::Touch* touch, eng::Event* event) {
    eng::RefPtr<Form> keep(this);
    _touchMgr->onTouchMoved(touch, event);
}

void Form::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    eng::RefPtr<Form> keep(this);
    _touchMgr->onTouchEnded(touch, event);
}

void Form::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    eng::RefPtr<Form> keep(this);
    _touchMgr->onTouchCancelled(touch, event);
}

bool Form::onKeyPressed(eng::KeyCode key, bool shift) {
    eng::RefPtr<Form> keep(this);
    bool used = false;
    switch (key) {
        case eng::KeyCode::TAB:
            used = _keyFocus.move(shift ? -1 : 1);
            break;
        case eng::KeyCode::UP:
        case eng::KeyCode::LEFT:
            used = _keyFocus.move(-1);
            break;
        case eng::KeyCode::DOWN:
        case eng::KeyCode::RIGHT:
            used = _keyFocus.move(1);
            break;
        case eng::KeyCode::ENTER:
        case eng::KeyCode::SPACE:
            used = _keyFocus.press();
            break;
        default:
            break;
    }
    // Read after press(), which may have closed the screen; keep holds it alive until here.
    return used || !touchThrough;
}

// ---- Box ---------------------------------------------------------------------

Box* Box::createInst() {
    return eng::createAutoreleased<Box>();
}

bool Box::init() {
    if (!Form::init()) return false;
    // Runs after Form::init to replace its transparent colour with the backdrop; touch settings
    // are then set again, with Box's own priority.
    initWithColor(eng::Color4B(0, 0, 0, kBackdropOpacity), _baseSize.width, _baseSize.height);
    setTouchMode(TouchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    setTouchPriority(kTouchPriority);
    return true;
}

}  // namespace gex
