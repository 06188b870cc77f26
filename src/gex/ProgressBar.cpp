/*
 * Maps a value within a range to the fill percentage of a timer child. The value and range setters
 * store their number and end in needsLayout, which works the percentage out again from the stored
 * fields. init hands over the timer before its first setValue, because needsLayout does nothing
 * without one.
 */
#include "gex/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace gex {

ProgressBar* ProgressBar::createInst(eng::SpriteFrame* frame) {
    auto* bar = new ProgressBar();
    if (bar->init(frame)) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool ProgressBar::init(eng::SpriteFrame* frame) {
    if (!ExNode::init()) return false;
    moveAble = false;
    touchAble = false;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
    eng::ProgressTimer* timer = sprite ? eng::ProgressTimer::create(sprite) : nullptr;
    if (!timer) return false;
    timer->setType(eng::ProgressTimer::Type::RADIAL);
    timer->setMidpoint(eng::Vec2(0.5f, 0.5f));
    setProgress(timer);
    const eng::Size size = timer->getBoundingBox().size;
    setContentSize(size);
    timer->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    timer->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(timer);
    _maximumValue = 1;
    _minimumValue = 0;
    setValue(0, true);
    return true;
}

void ProgressBar::setIsRadial(bool on) {
    _isRadial = on;
    if (!_progress) return;
    if (on) {
        _progress->setType(eng::ProgressTimer::Type::RADIAL);
        _progress->setMidpoint(eng::Vec2(0.5f, 0.5f));
        _progress->setBarChangeRate(eng::Vec2(0, 0));
    } else {
        _progress->setType(eng::ProgressTimer::Type::BAR);
        _progress->setMidpoint(eng::Vec2(0, 0));
        _progress->setBarChangeRate(eng::Vec2(1, 0));
    }
    needsLayout();
}

void ProgressBar::setValue(float v, bool clamp) {
    // A NaN passes both comparisons unchanged; needsLayout then shows it as 100.
    if (clamp) v = std::min(std::max(v, _minimumValue), _maximumValue);
    _value = v;
    needsLayout();
}

void ProgressBar::setMinimumValue(float m) {
    _minimumValue = m;
    // Keeps the range from becoming empty: with a maximum of 10, a minimum of 12 moves the maximum
    // to 13.
    if (m >= _maximumValue) _maximumValue = m + 1;
    // Not clamped, so a value now outside the range is kept and counts again if the range widens.
    setValue(_value, false);
}

void ProgressBar::setMaximumValue(float m) {
    _maximumValue = m;
    if (m <= _minimumValue) _minimumValue = m - 1;
    setValue(_value, false);
}

void ProgressBar::needsLayout() {
    if (!_progress) return;
    // In the range 10 to 30 a value of 15 gives 5 / 20 × 100 = 25.
    float percent = (_value - _minimumValue) / (_maximumValue - _minimumValue) * 100.0f;
    if (std::isnan(percent)) percent = 100;
    _progress->setPercentage(std::min(std::max(percent, 0.0f), 100.0f));
}

}  // namespace gex
