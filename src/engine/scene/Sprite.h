#pragma once
// A node showing a texture, a part of one, or a sprite frame.
//
// The content size is the frame's original (untrimmed) size, so a trimmed
// frame sits where it sat in its picture; rotated sheet frames are drawn
// upright. Colour and opacity come from the node's displayed colour, so
// cascading parents tint and fade sprites. Each sprite has a blend function
// and a program (by default "ShaderPositionTextureColor"; the grey look is
// setGLProgram(ShaderCache's "ShaderPositionTextureColorGray")).
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite : public Node {
public:
    // An empty sprite (no texture, draws nothing) until given a frame or texture.
    static Sprite* create();
    // The picture at an asset path; null when it is missing or not a picture.
    static Sprite* create(const std::string& file);
    // A part of the picture (rect in pixels, origin top left); null when missing.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null when frame is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The frame from the sprite-frame cache; null when no frame has that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);

    // --- what is shown
    Texture2D* getTexture() const { return _texture.get(); }
    // Shows texture (null: nothing); keeps the current rect. Resets the blend
    // function to the one that matches the texture's alpha.
    void setTexture(Texture2D* texture);
    // Shows the picture at an asset path (whole texture); false when missing.
    bool setTexture(const std::string& file);
    // The shown part of the texture, in pixels; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    // The shown part, whether it is stored rotated, and the untrimmed size.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Shows frame (texture, rect, rotation, trim offset); null is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    // Shows the cached frame of that name; false (nothing changes) when missing.
    bool setSpriteFrame(const std::string& name);
    // Old spellings of setSpriteFrame, kept because callers use them.
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // The frame being shown (one made on the fly when the sprite was given a
    // texture rather than a frame); null without a texture.
    SpriteFrame* getSpriteFrame() const;
    // True when frame shows what this sprite shows now.
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Trim offset of the current frame (points, y up, before flipping).
    const Vec2& getUnflippedOffset() const { return _unflippedOffset; }

    // --- looks
    void setFlippedX(bool flipped) override;
    void setFlippedY(bool flipped) override;
    bool isFlippedX() const override { return _flippedX; }
    bool isFlippedY() const override { return _flippedY; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    // Program to draw with; null restores the standard one.
    void setGLProgram(GLProgram* program);
    void setShaderProgram(GLProgram* program) { setGLProgram(program); }
    GLProgram* getGLProgram() const { return _program.get(); }
    GLProgram* getShaderProgram() const { return _program.get(); }

    // --- geometry, in the sprite's own space (content-size box)
    // The quad as drawn, corners bl, br, tl, tr: positions, texture
    // coordinates (after flips) and premultiplied colours.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    // The quad mapped by world (what draw() submits).
    void makeWorldQuad(const AffineTransform& world, V3F_C4B_T2F_Quad& out) const;

    void draw(Renderer* renderer, const AffineTransform& world) override;

protected:
    Sprite() = default;
    void onDisplayedColorChanged() override;
    void updateQuadPositions();
    void updateQuadTexCoords();
    void updateQuadColors();

private:
    RefPtr<Texture2D> _texture;
    RefPtr<GLProgram> _program;
    mutable RefPtr<SpriteFrame> _frame;  // the frame shown, when known
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffset;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    V3F_C4B_T2F_Quad _quad;
};

}  // namespace eng
