#pragma once
// A layer filled with one colour. It draws its rectangle only while its
// displayed opacity is above 0, so a transparent colour layer costs nothing.
#include <functional>

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace eng {

// One solid rectangle ready for the renderer: corners in screen space
// (bottom left, bottom right, top left, top right) and the colour to fill.
struct SolidQuad {
    Vec2 corners[4];
    Color4B color;
};

class LayerColor : public Layer {
public:
    // A new autoreleased transparent black layer covering the design area.
    static LayerColor* create();
    // A new autoreleased layer of color covering the design area.
    static LayerColor* create(const Color4B& color);
    // A new autoreleased layer of color and size.
    static LayerColor* create(const Color4B& color, float width, float height);
    // Second construction step (create() calls it); true on success.
    bool init() override;
    // Colour (alpha becomes the opacity) and the design area's size.
    bool initWithColor(const Color4B& color);
    // Colour and size.
    bool initWithColor(const Color4B& color, float width, float height);

    // Sets the width only.
    void changeWidth(float w);
    // Sets the height only.
    void changeHeight(float h);
    // Sets both.
    void changeWidthAndHeight(float w, float h);

    // The rectangle this layer fills, in the space that world maps to.
    SolidQuad makeQuad(const AffineTransform& world) const;
    // Hands the quad to the installed solid-quad drawer when opacity > 0.
    void draw(Renderer* renderer, const AffineTransform& world) override;

    // The function that submits solid rectangles to a renderer; the render
    // module installs it (the scene graph knows the renderer by name only).
    using SolidQuadDrawer = std::function<void(Renderer*, const SolidQuad&)>;
    // Installs the drawer (empty: colour layers draw nothing).
    static void setSolidQuadDrawer(SolidQuadDrawer drawer);
};

}  // namespace eng
