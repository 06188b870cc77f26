/*
 * Shows a short text in a label that slides in to the middle of the screen and later out to the
 * left. init creates the label, and the other methods use it without a check, so they need a
 * successful init first. Both moves keep the start's y and run as action sequences on the label.
 * Neither stops the other, so floatOut belongs after floatIn has finished, for instance in its
 * callback.
 */
#include "game/FloatWord.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelBMFont.h"

namespace {

const eng::Color3B kWordColor(82, 255, 253);

}  // namespace

FloatWord* FloatWord::create(const std::string& text, int size, const eng::Vec2& start) {
    return eng::createAutoreleased<FloatWord>(text, size, start);
}

bool FloatWord::init(const std::string& text, int /*size*/, const eng::Vec2& start) {
    if (!eng::Node::init()) return false;
    _start = start;
    eng::LabelBMFont* label =
        eng::LabelBMFont::create(text, kFont, kLineWidth, eng::TextHAlignment::CENTER);
    if (!label) {
        // No usable font: an empty label keeps the moves and their
        // call-backs, which the level start depends on to build the board.
        label = eng::LabelBMFont::create();
        label->setString(text);
    }
    label->setColor(kWordColor);
    label->setPosition(start);
    addChild(label);
    // addChild comes first so that the child list holds the label; this pointer does not own it.
    _label = label;
    return true;
}

void FloatWord::floatIn(float d, std::function<void()> callback) {
    const float midX = eng::Director::getInstance()->getVisibleSize().width * 0.5f;
    // The callback comes after about 2d seconds: with d = 0.5, the label moves for 0.5 and rests
    // for 0.5.
    _label->runAction(eng::Sequence::create(eng::MoveTo::create(d, eng::Vec2(midX, _start.y)),
                                            eng::DelayTime::create(d),
                                            eng::CallFunc::create([callback] {
                                                if (callback) callback();
                                            })));
}

void FloatWord::floatOut(float d, std::function<void()> callback) {
    _label->runAction(eng::Sequence::create(eng::MoveTo::create(d, eng::Vec2(kOutX, _start.y)),
                                            eng::CallFunc::create([this, callback] {
                                                // The call-back may build the next board; this word
                                                // goes after it.
                                                eng::RefPtr<FloatWord> keep(this);
                                                if (callback) callback();
                                                // Comes last because the callback may already have
                                                // taken this word off its parent; the local
                                                // reference keeps it alive until here.
                                                removeFromParent(true);
                                            })));
}

void FloatWord::setText(const std::string& text) {
    _label->setString(text);
}
