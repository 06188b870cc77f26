/*
 * Lets the keyboard walk over and press the buttons of a screen. The button list is gathered from
 * the node tree and sorted afresh for each use, so hidden or removed buttons drop out without
 * notice. move picks the next one and has the frame follow it, the frame measures its target again
 * at each visit, and press sends a tap through the Director, so a key press takes the path of a
 * real touch.
 */
#include "gex/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/LayerColor.h"
#include "gex/ExNode.h"
#include "gex/Form.h"

namespace gex {

namespace {

// Keyboard taps use their own finger id, so a mouse button held at the same
// time is not cancelled by them.
constexpr int kKeyboardTouchId = 7001;
// Buttons whose centres lie closer than this in height share a row.
constexpr float kRowBand = 24.0f;
const eng::Color4B kFrameColor(255, 236, 120, 255);

void collectButtons(eng::Node* node, std::vector<ExNode*>& out) {
    for (eng::Node* child : node->getChildren()) {
        if (!child || !child->isVisible()) continue;
        // Another screen inside this one answers its own keys.
        if (dynamic_cast<Form*>(child)) continue;
        if (auto* button = dynamic_cast<ExNode*>(child)) {
            const eng::Rect box = worldBox(button);
            // A button that is taken hides its children from the search; an untouchable or empty
            // one is still searched.
            if (button->touchAble && box.size.width > 0 && box.size.height > 0) {
                out.push_back(button);
                continue;
            }
        }
        collectButtons(child, out);
    }
}

}  // namespace

bool isKeyboardTouch(const eng::Touch* touch) {
    return touch && touch->getId() == kKeyboardTouchId;
}

bool tapAt(const eng::Vec2& worldPoint) {
    eng::Director* d = eng::Director::getInstance();
    const eng::Vec2 window = d->convertToUI(worldPoint);
    const bool claimed = d->dispatchTouchBegan(kKeyboardTouchId, window);
    // Ends where it began, so the tap covers no distance and cannot turn into a drag.
    d->dispatchTouchEnded(kKeyboardTouchId, window);
    return claimed;
}

eng::Rect worldBox(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    // All four corners are needed under rotation: a 100 by 40 node turned by 90 degrees gives a 40
    // by 100 box.
    const eng::Vec2 corners[4] = {
        node->convertToWorldSpace(eng::Vec2(0, 0)),
        node->convertToWorldSpace(eng::Vec2(s.width, 0)),
        node->convertToWorldSpace(eng::Vec2(0, s.height)),
        node->convertToWorldSpace(eng::Vec2(s.width, s.height)),
    };
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

bool isShownOnScreen(const eng::Node* node) {
    if (!node || !node->isRunning()) return false;
    // A hidden ancestor hides the node even when its own flag is on.
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// ---- FocusFrame --------------------------------------------------------------

FocusFrame* FocusFrame::create() {
    return eng::createAutoreleased<FocusFrame>();
}

bool FocusFrame::init() {
    if (!eng::Node::init()) return false;
    for (auto*& bar : _bars) {
        bar = eng::LayerColor::create(kFrameColor, 1, 1);
        addChild(bar);
    }
    setVisible(false);
    return true;
}

void FocusFrame::outline(const eng::Rect& r) {
    _rect = r;
    const float t = kThickness;
    // The bars lie outside r: for (10, 20) sized 100 by 40 and t = 3 they start at (7, 17) and
    // span 106 by 46.
    const float w = r.size.width + 2 * t, h = r.size.height + 2 * t;
    const float x = r.getMinX() - t, y = r.getMinY() - t;
    _bars[0]->setPosition(x, y);  // bottom
    _bars[0]->changeWidthAndHeight(w, t);
    _bars[1]->setPosition(x, r.getMaxY());  // top
    _bars[1]->changeWidthAndHeight(w, t);
    _bars[2]->setPosition(x, y);  // left
    _bars[2]->changeWidthAndHeight(t, h);
    _bars[3]->setPosition(r.getMaxX(), y);  // right
    _bars[3]->changeWidthAndHeight(t, h);
    setVisible(true);
}

void FocusFrame::follow(eng::Node* node) {
    _followed = node;
    if (!node) setVisible(false);
}

void FocusFrame::visit(eng::Renderer* renderer, const eng::AffineTransform& parentTransform) {
    if (_followed) {
        if (!isShownOnScreen(_followed.get()) || !getParent()) {
            setVisible(false);
        } else {
            const eng::Rect box = worldBox(_followed.get());
            const eng::Vec2 a = getParent()->convertToNodeSpace(box.origin);
            const eng::Vec2 b =
                getParent()->convertToNodeSpace(eng::Vec2(box.getMaxX(), box.getMaxY()));
            // A mirrored parent swaps the corners, hence the minimum and the absolute differences.
            outline(eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                              std::fabs(b.y - a.y)));
        }
    }
    eng::Node::visit(renderer, parentTransform);
}

// ---- KeyFocus ----------------------------------------------------------------

std::vector<ExNode*> KeyFocus::buttons() const {
    std::vector<ExNode*> out;
    if (!_root) return out;
    collectButtons(_root, out);
    std::stable_sort(out.begin(), out.end(), [](const ExNode* a, const ExNode* b) {
        const eng::Rect ra = worldBox(a), rb = worldBox(b);
        // World y grows upwards, so the minus sign puts higher rows first: centres at 360, 316 and
        // 312 give rows -15, -13 and -13, and the last two are ordered by x. Comparing row numbers
        // instead of distances keeps the order transitive, as the sort requires.
        const long rowA = std::lround(-ra.getMidY() / kRowBand);
        const long rowB = std::lround(-rb.getMidY() / kRowBand);
        if (rowA != rowB) return rowA < rowB;
        return ra.getMidX() < rb.getMidX();
    });
    return out;
}

ExNode* KeyFocus::focused() const {
    if (!_focused) return nullptr;
    // _focused is only compared, not dereferenced, so a button that has gone gives null.
    for (ExNode* b : buttons())
        if (b == _focused) return b;
    return nullptr;
}

FocusFrame* KeyFocus::frame() {
    if (!_frame) {
        _frame = FocusFrame::create();
        _root->addChild(_frame, kZFrame);
    }
    return _frame;
}

bool KeyFocus::move(int step) {
    const std::vector<ExNode*> all = buttons();
    if (all.empty()) {
        _focused = nullptr;
        if (_frame) _frame->follow(nullptr);
        return false;
    }
    const int n = static_cast<int>(all.size());
    auto at = std::find(all.begin(), all.end(), _focused);
    int index;
    if (at == all.end()) {
        index = step >= 0 ? 0 : n - 1;
    } else {
        // Adding n makes a negative remainder positive: with three buttons, -1 from index 0 gives
        // 2 and +1 from index 2 gives 0.
        index = ((static_cast<int>(at - all.begin()) + step) % n + n) % n;
    }
    _focused = all[static_cast<size_t>(index)];
    frame()->follow(_focused);
    return true;
}

bool KeyFocus::press() {
    ExNode* button = focused();
    if (!button) return move(1);
    // Measured before the tap, since a click handler may destroy the button.
    const eng::Rect box = worldBox(button);
    tapAt(eng::Vec2(box.getMidX(), box.getMidY()));
    return true;
}

}  // namespace gex
