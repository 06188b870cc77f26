#include "gex/Form.h"

#include "gex/Box.h"

namespace gex {

eng::Size Form::_baseSize;

Form::Form() : _touchMgr(std::make_unique<TouchMgr>(this)) {}

Form::~Form() = default;

Form* Form::create() {
    return eng::createAutoreleased<Form>();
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

// ---- Box ---------------------------------------------------------------------

Box* Box::createInst() {
    return eng::createAutoreleased<Box>();
}

bool Box::init() {
    if (!Form::init()) return false;
    initWithColor(eng::Color4B(0, 0, 0, kBackdropOpacity), _baseSize.width, _baseSize.height);
    setTouchMode(TouchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    setTouchPriority(kTouchPriority);
    return true;
}

}  // namespace gex
