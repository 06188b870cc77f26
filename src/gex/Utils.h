#pragma once
// Small helpers shared by the game and the framework.
#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
class SpriteFrame;
}  // namespace eng

namespace gex {

// The sprite frame called `name`, or else the frame "error.png": taken from
// the sprite-frame cache, or made once from the picture "error.png" and
// cached under that name. Never null: should the error picture itself be
// missing, a small built-in magenta picture stands in for it.
eng::SpriteFrame* safeSpriteFrame(const std::string& name);

// Told the name each time safeSpriteFrame hands out the error picture in
// place of the frame asked for (asking for "error.png" itself does not
// count). The game leaves it unset; the asset checks count the fallbacks of
// whole screens through it. An empty function removes it.
void setMissingFrameListener(std::function<void(const std::string& name)> listener);

// Decimal text of n ("%d").
std::string int2str(int n);

// The optional sign and the decimal digits at the very start of `text`, read
// as an int: "12ab" -> 12, "-7" -> -7, "ab", "", "-" and " 5" -> 0. A number
// beyond the int range is clamped to INT_MIN / INT_MAX instead of wrapping.
int str2int(const std::string& text);

// A chance test on the shared lrand48 generator: false when a is 0 (without
// drawing); otherwise draws r = lrand48() % b and answers r < a - 1, so the
// chance is (a - 1) / b. b == 0 answers false without drawing, since there
// is no range to draw from.
bool isRandTrue(int a, int b);

// The point at fraction f of the node's unscaled box, in its parent's
// coordinates: position - anchor in points + (f.x * width, f.y * height).
// Scale and rotation are deliberately left out. A null node gives (0, 0).
eng::Vec2 anNodeP(const eng::Node* node, const eng::Vec2& f);

}  // namespace gex
