/*
 * Keeps up to three child pictures in step with the button that holds them. init and the image
 * setters create or re-frame the children and then go through setContentSize, which centres them
 * and stretches the nine-slice ones when that mode is on. Press and release swap two pictures or
 * scale the node, and the removal overrides clear the pointers so that later calls find null
 * instead of a removed child.
 */
#include "gex/ExButton.h"

#include "engine/scene/Sprite.h"
#include "gex/Scale9Sprite.h"
#include "gex/Utils.h"

namespace gex {

ExButton* ExButton::createInst(const std::string& normal, const std::string& selected,
                               const std::string& click) {
    return eng::createAutoreleased<ExButton>(normal, selected, click);
}

bool ExButton::init(const std::string& normal, const std::string& selected,
                    const std::string& click) {
    if (!ExNode::init()) return false;
    if (!normal.empty()) {
        _normal = makeImage(normal, 1, true);
        // The size is taken before the other pictures exist; the setContentSize call at the end
        // then places all of them, e.g. at (100, 40) for a 200 by 80 picture.
        if (_normal) eng::Node::setContentSize(_normal->getContentSize());
    }
    if (!selected.empty()) _selected = makeImage(selected, 2, false);
    if (!click.empty()) {
        _click = eng::Sprite::createWithSpriteFrame(safeSpriteFrame(click));
        if (_click) {
            addChild(_click, 3);
            _click->setVisible(_isClick);
        }
    }
    setContentSize(getContentSize());
    return true;
}

Scale9Sprite* ExButton::makeImage(const std::string& name, int z, bool visible) {
    Scale9Sprite* image = Scale9Sprite::createWithSpriteFrame(safeSpriteFrame(name));
    if (!image) return nullptr;
    image->setVisible(visible);
    addChild(image, z);
    return image;
}

void ExButton::setContentSize(const eng::Size& size) {
    ExNode::setContentSize(size);
    const eng::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    for (Scale9Sprite* image : {_normal, _selected}) {
        if (!image) continue;
        image->setPosition(centre);
        if (_scale9Enabled) image->setPreferredSize(size);
    }
    if (_click) _click->setPosition(centre);
}

void ExButton::setNormalImage(const std::string& name) {
    if (name.empty()) {
        // Goes through the override below, which also clears _normal; the button keeps its size.
        if (_normal) removeChild(_normal, true);
        return;
    }
    if (_normal) {
        _normal->setSpriteFrame(safeSpriteFrame(name));
    } else {
        _normal = makeImage(name, 1, true);
        if (!_normal) return;
    }
    setContentSize(_scale9Enabled ? getContentSize() : _normal->getContentSize());
}

void ExButton::setSelectedImage(const std::string& name) {
    if (name.empty()) {
        if (_selected) removeChild(_selected, true);
        return;
    }
    if (_selected) {
        _selected->setSpriteFrame(safeSpriteFrame(name));
    } else {
        _selected = makeImage(name, 2, false);
    }
    setContentSize(getContentSize());
}

void ExButton::setClickImage(const std::string& name) {
    eng::SpriteFrame* frame = safeSpriteFrame(name);
    if (_click) {
        _click->setSpriteFrame(frame);
    } else if (frame) {
        _click = eng::Sprite::createWithSpriteFrame(frame);
        if (_click) addChild(_click, 3);
    }
    // Reapplies the flag, so a picture made just now stays hidden while isClick is off.
    setIsClick(_isClick);
    setContentSize(getContentSize());
}

void ExButton::setIsClick(bool on) {
    _isClick = on;
    if (_click) _click->setVisible(on);
}

void ExButton::setScale9Enabled(bool on) {
    _scale9Enabled = on;
    eng::Size size = getContentSize();
    if (!on && _normal) {
        size = _normal->getOriginalSize();
        // setContentSize no longer sets the preferred size once the flag is off, so the stretch is
        // undone here.
        _normal->setPreferredSize(size);
    }
    setContentSize(size);
}

void ExButton::onBegan() {
    if (!_normal) return;
    if (_selected) {
        _normal->setVisible(false);
        _selected->setVisible(true);
        return;
    }
    _savedScaleX = getScaleX();
    _savedScaleY = getScaleY();
    setScale(_savedScaleX * kPressedScale, _savedScaleY * kPressedScale);
}

void ExButton::onEnded() {
    if (!_normal) return;
    if (_selected) {
        _normal->setVisible(true);
        _selected->setVisible(false);
        return;
    }
    // The product is computed from the same saved floats as in onBegan, so the exact comparison
    // holds: 0.5 becomes 0.6 and returns to 0.5. An axis changed during the press differs and
    // keeps its new value.
    if (getScaleX() == _savedScaleX * kPressedScale) setScaleX(_savedScaleX);
    if (getScaleY() == _savedScaleY * kPressedScale) setScaleY(_savedScaleY);
}

void ExButton::removeChild(eng::Node* child, bool cleanup) {
    // Pointers are cleared before the base call, which may destroy the child.
    if (child && child == _normal) _normal = nullptr;
    if (child && child == _selected) _selected = nullptr;
    if (child && child == _click) _click = nullptr;
    ExNode::removeChild(child, cleanup);
}

void ExButton::removeAllChildrenWithCleanup(bool cleanup) {
    _normal = _selected = nullptr;
    _click = nullptr;
    ExNode::removeAllChildrenWithCleanup(cleanup);
}

}  // namespace gex
