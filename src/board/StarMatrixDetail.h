#pragma once
// What the board's three source files share: the grid, the seeding of the
// shared random generator, and the z-orders and sounds of the board.
#include <cstdlib>

#include "board/BoardRules.h"
#include "board/Star.h"
#include "data/GAMEDATA.h"
#include "engine/base/Clock.h"

namespace starmatrix_detail {

using Rules = BoardRules<Star>;

// The grid lives in the player state, so that a board can be saved and
// picked up again by a later board.
inline auto& grid() {
    return GAMEDATA::getInstance()->stars;
}

// Seeds the shared generator the way the board always has: the wall clock
// in whole seconds (through the replaceable clock, so tests can fix it).
inline void seedFromClock() {
    srand48(static_cast<long>(eng::Clock::get().now()));
}

constexpr const char* kPopSound = "music/glimmerfall.mp3";
constexpr int kTileZ = 1;
constexpr int kLabelZ = 10;
constexpr int kPassZ = 11;
constexpr int kComboZ = 12;
constexpr int kHammerZ = 20;
constexpr int kParticleZ = 100;
constexpr int kFireworkZ = -1;
constexpr float kFallInHeight = 800.0f;

}  // namespace starmatrix_detail
