#pragma once
// A nine-slice sprite: the source picture is cut by the cap insets into
// nine parts; at any preferred size the corners keep their size, the top and
// bottom edges stretch horizontally, the left and right edges vertically and
// the centre both ways. Cap insets equal to the zero rectangle mean a centre
// of one third of the source each way. The nine parts are drawn by one batch.
//
// A nine-slice sprite that cannot be made (no picture, no frame) logs one
// line and the factory gives null.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"
#include "gex/GrayMode.h"

namespace eng {
class Sprite;
class SpriteBatchNode;
}  // namespace eng

namespace gex {

class Scale9Sprite : public eng::Node, public GrayAware {
public:
    Scale9Sprite();
    ~Scale9Sprite() override;

    // From a picture file, a sprite frame or a frame name of the sprite-frame
    // cache, with or without cap insets (a rectangle inside the source, in
    // points from its top-left corner). Null, with one log line, when there
    // is nothing to show.
    static Scale9Sprite* create(const std::string& file,
                                const eng::Rect& capInsets = eng::Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(eng::SpriteFrame* frame,
                                               const eng::Rect& capInsets = eng::Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                   const eng::Rect& capInsets = eng::Rect::ZERO);
    bool initWithSpriteFrame(eng::SpriteFrame* frame, const eng::Rect& capInsets);

    // Shows another frame at its natural size, cut by the same cap insets
    // (null is ignored).
    void setSpriteFrame(eng::SpriteFrame* frame);
    eng::SpriteFrame* getSpriteFrame() const { return _frame.get(); }

    // The size the slices are laid out to; the same as the content size.
    void setPreferredSize(const eng::Size& size) { setContentSize(size); }
    const eng::Size& getPreferredSize() const { return getContentSize(); }
    void setContentSize(const eng::Size& size) override;
    // The size of the source picture (the natural size).
    const eng::Size& getOriginalSize() const { return _originalSize; }

    const eng::Rect& getCapInsets() const { return _capInsets; }
    void setCapInsets(const eng::Rect& capInsets);
    // The four inset values (distances of the centre from the source's edges).
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);

    // Grey mode: the batch draws with the grey program. Setting the current value does nothing.
    void setIsGray(bool on) override;
    bool getIsGray() const override { return _isGray; }

    // The batch drawing the nine slices (for tests and the button's size rule).
    eng::SpriteBatchNode* getBatch() const { return _batch.get(); }
    // Slice i (0 top left … 8 bottom right, row by row), or null.
    eng::Sprite* getSlice(int i) const { return i >= 0 && i < 9 ? _slices[i] : nullptr; }

private:
    void rebuild();
    void layout();
    void insetsFromCapInsets();
    void capInsetsFromInsets();

    eng::RefPtr<eng::SpriteFrame> _frame;
    eng::Rect _capInsets;
    eng::Size _originalSize;
    float _insetLeft = 0, _insetTop = 0, _insetRight = 0, _insetBottom = 0;
    eng::RefPtr<eng::SpriteBatchNode> _batch;
    eng::Sprite* _slices[9] = {};  // children of the batch
    bool _isGray = false;
};

}  // namespace gex
