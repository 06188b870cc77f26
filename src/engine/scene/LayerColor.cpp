/*
 * Draws a rectangle of one colour by turning the layer's content size and displayed colour into a
 * quad and passing it to a drawer function installed from outside. The colour, opacity and size
 * are kept in the Node fields, so later changes to them show in the next draw. All layers share
 * one drawer, and while it is empty nothing is submitted.
 */
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"

namespace eng {

namespace {
// Built on first use, so a drawer can be installed even during static initialisation.
LayerColor::SolidQuadDrawer& drawer() {
    static LayerColor::SolidQuadDrawer d;
    return d;
}
}  // namespace

void LayerColor::setSolidQuadDrawer(SolidQuadDrawer d) {
    drawer() = std::move(d);
}

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    // The layer was not autoreleased on this path, so it is deleted directly.
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    // The size is read once; a later change of the design area does not resize the layer.
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float w) {
    setContentSize(Size(w, getContentSize().height));
}

void LayerColor::changeHeight(float h) {
    setContentSize(Size(getContentSize().width, h));
}

void LayerColor::changeWidthAndHeight(float w, float h) {
    setContentSize(Size(w, h));
}

SolidQuad LayerColor::makeQuad(const AffineTransform& world) const {
    const Size& s = getContentSize();
    SolidQuad q;
    // All four corners are mapped, so rotation is kept. A 100 by 50 layer moved by (10, 20) gives
    // (10, 20), (110, 20), (10, 70) and (110, 70).
    q.corners[0] = world.apply(Vec2(0, 0));
    q.corners[1] = world.apply(Vec2(s.width, 0));
    q.corners[2] = world.apply(Vec2(0, s.height));
    q.corners[3] = world.apply(Vec2(s.width, s.height));
    q.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
    return q;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& world) {
    // Tests the displayed opacity, so a parent that cascades 0 also skips the quad.
    if (getDisplayedOpacity() == 0) return;
    if (drawer()) drawer()(renderer, makeQuad(world));
}

}  // namespace eng
