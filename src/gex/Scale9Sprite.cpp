/*
 * Draws one picture as nine sprites held in a batch node. The work has two stages: rebuild cuts
 * the source along the insets and makes the sprites, then layout places and scales them for the
 * current content size. A new frame or new insets need both stages in that order, a new size needs
 * just layout. The insets are held in two forms, a centre rectangle and four edge distances, and
 * the setters bring the other form up to date before rebuilding.
 */
#include "gex/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/AssetLog.h"
#include "engine/base/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace gex {

namespace {
// `key` names the file or frame for the once-per-asset log: a picture the
// texture cache has already reported as bad is not reported again here.
Scale9Sprite* make(eng::SpriteFrame* frame, const eng::Rect& capInsets, const std::string& what,
                   const std::string& key) {
    auto* s = new Scale9Sprite();
    if (s->initWithSpriteFrame(frame, capInsets)) {
        s->autorelease();
        return s;
    }
    delete s;
    const std::string line = "Scale9Sprite: cannot be made from " + what;
    // Without a key there is no asset to remember, so the line is logged on each failure.
    if (key.empty()) {
        eng::log("%s", line.c_str());
    } else {
        eng::logBadAssetLine(key, line + ". Fallback: no nine-slice sprite.");
    }
    return nullptr;
}
}  // namespace

Scale9Sprite::Scale9Sprite() = default;
Scale9Sprite::~Scale9Sprite() = default;

Scale9Sprite* Scale9Sprite::create(const std::string& file, const eng::Rect& capInsets) {
    const eng::TextureRegion region = eng::TextureCache::getInstance().getRegion(file);
    // A picture that gives no region becomes a null frame, which initWithSpriteFrame refuses, so
    // make does the reporting for all three factories.
    eng::SpriteFrame* frame =
        region ? eng::SpriteFrame::createWithTexture(region.texture, region.rect) : nullptr;
    return make(frame, capInsets, "the picture \"" + file + "\"", file);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(eng::SpriteFrame* frame,
                                                  const eng::Rect& capInsets) {
    return make(frame, capInsets, "a missing sprite frame", std::string());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const eng::Rect& capInsets) {
    return make(eng::SpriteFrameCache::getInstance().getSpriteFrameByName(name), capInsets,
                "the sprite frame \"" + name + "\"", eng::frameReportKey(name));
}

bool Scale9Sprite::initWithSpriteFrame(eng::SpriteFrame* frame, const eng::Rect& capInsets) {
    if (!frame || !frame->getTexture() || !eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _capInsets = capInsets;
    _frame = frame;
    _originalSize = frame->getRect().size;
    // The order matters: the insets need the original size, rebuild needs the insets, and layout
    // needs both the slices and the content size.
    insetsFromCapInsets();
    rebuild();
    eng::Node::setContentSize(_originalSize);
    layout();
    return true;
}

void Scale9Sprite::setSpriteFrame(eng::SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    // The stored cap rectangle is measured again against the new size, so left and top stay while
    // right and bottom may change. A zero rectangle gives thirds of the new picture.
    _frame = frame;
    _originalSize = frame->getRect().size;
    insetsFromCapInsets();
    rebuild();
    eng::Node::setContentSize(_originalSize);
    layout();
}

void Scale9Sprite::setContentSize(const eng::Size& size) {
    eng::Node::setContentSize(size);
    layout();
}

void Scale9Sprite::setCapInsets(const eng::Rect& capInsets) {
    _capInsets = capInsets;
    insetsFromCapInsets();
    rebuild();
    layout();
}

void Scale9Sprite::insetsFromCapInsets() {
    eng::Rect c = _capInsets;
    // A source 30 wide and 60 high gets a centre at (10, 20) of size 10 × 20, which leaves insets
    // of 10 at the sides and 20 at top and bottom.
    if (c == eng::Rect::ZERO) {
        const float w = _originalSize.width, h = _originalSize.height;
        c = eng::Rect(w / 3, h / 3, w / 3, h / 3);
    }
    _insetLeft = c.origin.x;
    _insetTop = c.origin.y;
    _insetRight = _originalSize.width - c.getMaxX();
    _insetBottom = _originalSize.height - c.getMaxY();
}

// The reverse of insetsFromCapInsets, run after one distance has changed. With a source 30 wide
// and side insets of 10, setting the left one to 5 widens the centre from 10 to 15 and leaves the
// right one alone.
void Scale9Sprite::capInsetsFromInsets() {
    _capInsets = eng::Rect(_insetLeft, _insetTop, _originalSize.width - _insetLeft - _insetRight,
                           _originalSize.height - _insetTop - _insetBottom);
    rebuild();
    layout();
}

void Scale9Sprite::setInsetLeft(float v) {
    _insetLeft = v;
    capInsetsFromInsets();
}
void Scale9Sprite::setInsetTop(float v) {
    _insetTop = v;
    capInsetsFromInsets();
}
void Scale9Sprite::setInsetRight(float v) {
    _insetRight = v;
    capInsetsFromInsets();
}
void Scale9Sprite::setInsetBottom(float v) {
    _insetBottom = v;
    capInsetsFromInsets();
}

void Scale9Sprite::setIsGray(bool on) {
    if (_isGray == on) return;
    _isGray = on;
    if (_batch) {
        _batch->setGLProgram(eng::ShaderCache::getInstance().getGLProgram(
            on ? eng::ShaderCache::kPositionTextureColorGray
               : eng::ShaderCache::kPositionTextureColor));
    }
}

// Cuts the source into its nine parts, each a sprite over a part of the
// frame's texture region.
void Scale9Sprite::rebuild() {
    // The old batch leaves the tree before its reference is dropped. The slice pointers do not own
    // their sprites, so they are cleared at once and none outlives the batch.
    if (_batch) {
        _batch->removeFromParent();
        _batch.reset();
    }
    std::fill(std::begin(_slices), std::end(_slices), nullptr);
    eng::Texture2D* texture = _frame->getTexture();
    _batch = eng::SpriteBatchNode::createWithTexture(texture, 9);
    if (!_batch) return;
    _batch->setCascadeColorEnabled(true);
    _batch->setCascadeOpacityEnabled(true);
    // The grey program was set on the old batch, so a new one has to be given it again.
    if (_isGray) {
        _batch->setGLProgram(eng::ShaderCache::getInstance().getGLProgram(
            eng::ShaderCache::kPositionTextureColorGray));
    }
    _batch->setContentSize(_originalSize);

    const eng::Rect src = _frame->getRect();
    const bool rotated = _frame->isRotated();
    const float w = _originalSize.width, h = _originalSize.height;
    // Left and top are limited first, so the upper limits w - l and h - t cannot fall below zero,
    // as std::clamp requires. With a width of 30, left 20 and right 15, the right inset becomes 10
    // and the middle column is empty.
    const float l = std::clamp(_insetLeft, 0.0f, w), t = std::clamp(_insetTop, 0.0f, h);
    const float r = std::clamp(_insetRight, 0.0f, w - l), b = std::clamp(_insetBottom, 0.0f, h - t);
    const float xs[4] = {0, l, w - r, w};  // column edges, left to right
    const float ys[4] = {0, t, h - b, h};  // row edges, top to bottom
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The part in displayed coordinates, origin at the top left.
            const float px = xs[col], py = ys[row], pw = xs[col + 1] - xs[col],
                        ph = ys[row + 1] - ys[row];
            eng::Rect part;
            // The part keeps its displayed width and height; just its origin is turned. For a
            // region at (100, 50) shown 30 wide and 60 high, the top left part of 10 × 20 starts
            // at x = 100 + 60 - 0 - 20 = 140 and y = 50.
            if (rotated) {
                // Packed 90° clockwise: displayed y runs along the texture's x.
                part = eng::Rect(src.origin.x + h - py - ph, src.origin.y + px, pw, ph);
            } else {
                part = eng::Rect(src.origin.x + px, src.origin.y + py, pw, ph);
            }
            eng::Sprite* slice = eng::Sprite::createWithTexture(texture, part, rotated);
            // A slice that cannot be made leaves null in its place, which layout allows for.
            if (!slice) continue;
            // layout positions slices by their lower left corner and scales them from there.
            slice->setAnchorPoint(eng::Vec2::ZERO);
            _batch->addChild(slice);
            _slices[row * 3 + col] = slice;
        }
    }
    // Calls the base class directly, as the batch is this node's own child.
    eng::Node::addChild(_batch.get(), 0);
}

void Scale9Sprite::layout() {
    // The size can be set while there is no batch; the size is still stored and nothing is placed.
    if (!_batch) return;
    const eng::Size& size = getContentSize();
    // Column widths are read from the top row and row heights from the left column, so the slices
    // in one row or column share an edge.
    const float sw[3] = {_slices[0] ? _slices[0]->getContentSize().width : 0,
                         _slices[1] ? _slices[1]->getContentSize().width : 0,
                         _slices[2] ? _slices[2]->getContentSize().width : 0};
    const float sh[3] = {_slices[0] ? _slices[0]->getContentSize().height : 0,
                         _slices[3] ? _slices[3]->getContentSize().height : 0,
                         _slices[6] ? _slices[6]->getContentSize().height : 0};
    // Corners keep their size; the middle takes what is left (never below 0).
    const float cw = std::max(0.0f, size.width - sw[0] - sw[2]);
    // When the node is smaller than its two caps, the middle shrinks to zero and the caps keep
    // their size, reaching past the node's edge.
    const float ch = std::max(0.0f, size.height - sh[0] - sh[2]);
    const float widths[3] = {sw[0], cw, sw[2]};
    const float heights[3] = {sh[0], ch, sh[2]};  // top to bottom
    // Rows are stored from the top but y grows upwards, so the loop starts at the full height and
    // steps down before placing each row.
    float y = size.height;
    for (int row = 0; row < 3; ++row) {
        y -= heights[row];
        float x = 0;
        for (int col = 0; col < 3; ++col) {
            eng::Sprite* slice = _slices[row * 3 + col];
            const float srcW = col == 1 ? (slice ? slice->getContentSize().width : 0) : widths[col];
            const float srcH =
                row == 1 ? (slice ? slice->getContentSize().height : 0) : heights[row];
            if (slice) {
                slice->setPosition(x, y);
                // A node 100 wide with caps of 10 and a middle slice of 10 scales that slice by 80
                // / 10 = 8. An empty slice gets scale 0, which avoids a division by zero.
                slice->setScaleX(srcW > 0 ? widths[col] / srcW : 0);
                slice->setScaleY(srcH > 0 ? heights[row] / srcH : 0);
            }
            x += widths[col];
        }
    }
}

}  // namespace gex
