#pragma once
// A word that slides in from the right to the middle of the screen and out
// to the left: the level and goal words before a level and the tiles-left
// and bonus words at its end.
//
// The moves act on the label inside, never on this node, so the node's own
// position stays at the origin and `start` is a point in the parent's space.
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {
class LabelBMFont;
}

class FloatWord : public eng::Node {
public:
    // Font, colour and maximum line width of every floating word.
    static constexpr const char* kFont = "fonts/zx.fnt";
    // No wrapping: every floating word is a short phrase, and any narrower
    // limit stacks its words (or letters) into a column over the board.
    static constexpr float kLineWidth = 0.0f;
    // Where floatOut leaves the word: off the left edge.
    static constexpr float kOutX = -200.0f;

    // A word showing text with its label at `start`. `size` is part of the
    // signature and not used (the font fixes the size). Never null for a
    // missing font: the word then shows nothing but still moves and calls
    // back, so sequences built on it keep their timing.
    static FloatWord* create(const std::string& text, int size, const eng::Vec2& start);
    bool init(const std::string& text, int size, const eng::Vec2& start);

    // Moves the label to the middle of the screen (x = half the visible
    // width, start's y) in d seconds, waits d seconds, then calls callback
    // (an empty one does nothing).
    void floatIn(float d, std::function<void()> callback);
    // Moves the label off the left edge in d seconds, calls callback, then
    // removes this word from its parent with cleanup.
    void floatOut(float d, std::function<void()> callback);
    void setText(const std::string& text);

    const eng::Vec2& getStart() const { return _start; }
    eng::LabelBMFont* getLabel() const { return _label; }

private:
    eng::Vec2 _start;
    eng::LabelBMFont* _label = nullptr;  // a child, held by the child list
};
