#pragma once
// The handful of pictures, labels, particle systems, action files and
// layouts the board shows, made in one place. Everything here degrades to
// an empty result (a plain node, no action) when an asset cannot be made,
// so the board's rules and timings run the same with or without them: a
// score label that cannot be drawn still flies and still adds its points.
#include <string>

namespace eng {
class Action;
class Node;
class SpriteFrame;
}  // namespace eng

struct BoardMedia {
    // Sprite frame by name, falling back to the error picture; null only
    // when not even that exists.
    static eng::SpriteFrame* frame(const std::string& name);
    // A score label showing text in "fonts/zx.fnt"; a plain node when the
    // font cannot be used. Never null.
    static eng::Node* newScoreLabel(const std::string& text);
    // The particle system of a particle file, removing itself when done;
    // null when the file cannot be loaded or motion is reduced.
    static eng::Node* newParticle(const std::string& file);
    // The action described by an action file; null when there is none.
    static eng::Action* readAction(const std::string& file);
    // Builds the layout file's nodes under parent (the stage-clear display).
    static void loadLayout(eng::Node* parent, const std::string& file);
};
