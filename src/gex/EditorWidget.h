#pragma once
// A named node of a loaded layout, as the screens look it up: a plain
// pointer (not retained) with typed views. Every view is null when the name
// was not registered, no node was made for it, or the node is of another kind.
namespace eng {
class Node;
class Sprite;
class LabelAtlas;
class LabelBMFont;
}  // namespace eng

namespace gex {

class ExNode;

class EditorWidget {
public:
    EditorWidget() = default;
    explicit EditorWidget(eng::Node* n) : node(n) {}

    ExNode* asExNode() const;
    eng::Sprite* asSprite() const;
    eng::LabelAtlas* asLabelAtlas() const;
    eng::LabelBMFont* asLabelBMFont() const;

    eng::Node* node = nullptr;
};

}  // namespace gex
