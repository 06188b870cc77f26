#pragma once
// A node whose subtree is drawn only inside a rectangle (scissor clipping).
// The rectangle is in the node's own space; by default it is the node's
// content box. Under rotation the scissor is the rectangle's axis-aligned
// bounding box on screen (scissors cannot rotate). Clipping nests: inside
// another clipping node only the overlap of both is drawn.
#include "engine/scene/Node.h"

namespace eng {

class ClippingRectNode : public Node {
public:
    // Clips to the node's content box (set the content size).
    static ClippingRectNode* create();
    // Clips to region (node space).
    static ClippingRectNode* create(const Rect& region);

    // The clip rectangle in node space; while none is set, the content box.
    Rect getClippingRegion() const;
    void setClippingRegion(const Rect& region);
    // Off: drawn like a plain node. On by default.
    bool isClippingEnabled() const { return _enabled; }
    void setClippingEnabled(bool on) { _enabled = on; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingRectNode() = default;

private:
    Rect _region;
    bool _hasRegion = false;
    bool _enabled = true;
};

}  // namespace eng
