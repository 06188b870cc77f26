#pragma once
// Reduced motion: for players whom movement on the screen bothers, the
// decoration holds still. Fireworks and pop sparkles are left out, endless
// decorative loops (twinkles, bobbing tiles on the menu) do not run, panels
// appear at full size instead of scaling in, and the hint stands out
// enlarged instead of bouncing. Nothing the rules or their timing depend on
// changes: the same delays run, the same sounds play.
//
// On when the player's setting (settings-store bool "reduceMotion") is on
// or the system asks for it (the browser's prefers-reduced-motion).
namespace eng {
class Node;
}

namespace gex {

// The settings-store key of the player's choice.
constexpr const char* kReduceMotionKey = "reduceMotion";

// True when decorative motion is to be left out.
bool isMotionReduced();
// Stores the player's choice.
void setMotionReduced(bool on);
// Scales node from 0 up to scale over seconds; with reduced motion it is
// shown at that scale at once.
void popIn(eng::Node* node, float seconds, float scale = 1.0f);

}  // namespace gex
