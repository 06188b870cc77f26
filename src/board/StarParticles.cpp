/*
 * Turns a tile colour into a star and a heart particle system: the colour picks a file path,
 * BoardMedia builds the node, and addStarParticleEffect places both under one parent.
 */
#include "board/StarParticles.h"

#include "board/BoardMedia.h"
#include "engine/scene/Node.h"

namespace {
// The position in the list is the colour number, and one index serves both tables, so kHeartFiles
// must keep this order.
const char* const kStarFiles[] = {"particles/star_green.plist", "particles/star_red.plist",
                                  "particles/star_yellow.plist", "particles/star_purple.plist",
                                  "particles/star_blue.plist"};
const char* const kHeartFiles[] = {"particles/heart_green.plist", "particles/heart_red.plist",
                                   "particles/heart_yellow.plist", "particles/heart_purple.plist",
                                   "particles/heart_blue.plist"};
constexpr int kYellow = 2;
// Keeps the index inside the five-entry tables: 3 stays 3, while -1 or 5 gives 2. A longer table
// needs the bound 4 raised too.
int fileIndex(int color) {
    return color >= 0 && color <= 4 ? color : kYellow;
}
}  // namespace

const char* StarParticles::starFile(int color) {
    return kStarFiles[fileIndex(color)];
}
const char* StarParticles::heartFile(int color) {
    return kHeartFiles[fileIndex(color)];
}

eng::Node* StarParticles::newParticle(int color) {
    return BoardMedia::newParticle(starFile(color));
}

eng::Node* StarParticles::newHeartParticle(int color) {
    return BoardMedia::newParticle(heartFile(color));
}

void StarParticles::addStarParticleEffect(int color, const eng::Vec2& p, eng::Node* parent, int z) {
    if (!parent) return;
    // The list builds both systems before the loop body runs; a null one is skipped without losing
    // the other.
    for (eng::Node* ps : {newParticle(color), newHeartParticle(color)}) {
        if (!ps) continue;
        ps->setPosition(p);
        parent->addChild(ps, z);
    }
}
