#pragma once
// Grey mode of pictures: a greyed sprite draws with the grey program
// ("ShaderPositionTextureColorGray"), a coloured one with the standard
// textured, vertex-coloured program ("ShaderPositionTextureColor").
//
// A sprite's grey flag is which of the two programs it draws with, so every
// sprite starts in colour and the flag cannot disagree with what is drawn.
// Framework widgets with their own pictures (the nine-slice sprite) carry
// their own flag through GrayAware.
namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace gex {

// A widget that greys its own pictures.
class GrayAware {
public:
    virtual ~GrayAware() = default;
    virtual void setIsGray(bool on) = 0;
    virtual bool getIsGray() const = 0;
};

// Switches a sprite's program; nothing when it already has that mode or is null.
void setSpriteGray(eng::Sprite* sprite, bool on);
// True when the sprite draws with the grey program.
bool getSpriteGray(const eng::Sprite* sprite);

// Sets the grey mode of node itself when it is a sprite or a GrayAware
// widget; other nodes are left alone.
void setNodeGray(eng::Node* node, bool on);
// The same for every node of the subtree, breadth-first from node.
void setSubtreeGray(eng::Node* node, bool on);

}  // namespace gex
