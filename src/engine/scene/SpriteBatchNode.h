#pragma once
// Draws all its sprites with one draw call: every descendant is a sprite of
// the batch's texture and is drawn with the batch's program and blend
// function, in tree order. Sprites with another texture and nodes that are
// not sprites are refused when added (logged), since they could not share
// the draw call; anything else that ends up below a batched sprite is not drawn.
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class SpriteBatchNode : public Node {
public:
    static constexpr size_t kDefaultCapacity = 29;

    // Batch for the picture at an asset path; null when it is missing.
    static SpriteBatchNode* create(const std::string& file, size_t capacity = kDefaultCapacity);
    // Null without a texture.
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              size_t capacity = kDefaultCapacity);
    bool initWithTexture(Texture2D* texture, size_t capacity);

    Texture2D* getTexture() const { return _texture.get(); }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    GLProgram* getGLProgram() const { return _program.get(); }
    // Program for every sprite in the batch; null restores the standard one.
    void setGLProgram(GLProgram* program);

    // Every adding form passes through this one.
    using Node::addChild;
    void addChild(Node* child, int z) override;

    // Draws the batch's own descendants in one call instead of the usual walk.
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

    // Quads of the last visit, in world coordinates (for tests).
    const std::vector<V3F_C4B_T2F_Quad>& lastQuads() const { return _quads; }

protected:
    SpriteBatchNode() = default;

private:
    bool accepts(Node* child) const;
    void collect(Node* node, const AffineTransform& parentWorld);

    RefPtr<Texture2D> _texture;
    RefPtr<GLProgram> _program;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F_Quad> _quads;
};

}  // namespace eng
