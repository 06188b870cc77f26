#pragma once
// The root of what the director shows: a node the size of the design area,
// placed by its bottom-left corner.
#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    // A new autoreleased scene covering the director's design area.
    static Scene* create();
    // Second construction step (create() calls it); true on success.
    bool init() override;
};

}  // namespace eng
