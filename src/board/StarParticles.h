#pragma once
// Builds the bursts shown where tiles vanish: a star and a heart particle
// system in the tile's colour. Holds no state of its own.
#include "engine/base/Geometry.h"

namespace eng {
class Node;
}  // namespace eng

class StarParticles {
public:
    // Both systems of colour, removing themselves when done, placed at p and
    // added to parent at z. A particle file that cannot be loaded is left out.
    void addStarParticleEffect(int color, const eng::Vec2& p, eng::Node* parent, int z);
    // One system each from the colour's particle file (yellow for a colour
    // outside 0-4); null when the file cannot be loaded.
    eng::Node* newParticle(int color);
    eng::Node* newHeartParticle(int color);

    // The files themselves, for the colour (yellow outside 0-4).
    static const char* starFile(int color);
    static const char* heartFile(int color);
};
