/*
 * Keeps an ordered list of child nodes, lays them out in rows or columns with margins and gaps,
 * and sizes the node to the result. The order of the list, not the z-order, decides which cell a
 * child gets. Adding, removing and changing a setting only set a dirty mark; drawing and the two
 * scroll lookups run the layout first when the mark is set, so several changes in a row cost one
 * pass. Until that pass, positions and content size are those of the previous layout.
 */
#include "gex/SortNode.h"

#include <algorithm>

#include "gex/Utils.h"

namespace gex {

namespace {
// Scaled size with the anchor as fractions of it, so ax * w is the distance from the box's left
// edge to the node's position: width 100 at scale 0.5 and anchor 0.5 gives 25.
struct Measure {
    float w, h, ax, ay;
};
// Rotation is not taken into account. Resizing or rescaling an item later does not set the dirty
// mark, so whoever does that must call updateView().
Measure measure(const eng::Node* n) {
    const eng::Size& s = n->getContentSize();
    return {s.width * n->getScaleX(), s.height * n->getScaleY(), n->getAnchorPoint().x,
            n->getAnchorPoint().y};
}
}  // namespace

SortNode* SortNode::createInst() {
    return eng::createAutoreleased<SortNode>();
}

bool SortNode::init() {
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    _items.clear();
    _items.reserve(4);
    return true;
}

void SortNode::addChild(eng::Node* child, int z) {
    // The base call comes first so that the parent check can tell whether the child was really
    // attached; one that was not stays out of the layout.
    eng::Node::addChild(child, z);
    if (!child || child->getParent() != this) return;
    _items.emplace_back(child);
    _dirty = true;
}

void SortNode::removeChild(eng::Node* child, bool cleanup) {
    auto it = std::find_if(_items.begin(), _items.end(),
                           [child](const auto& p) { return p.get() == child; });
    if (it != _items.end()) {
        // Held until the base has detached it.
        eng::RefPtr<eng::Node> keep = *it;
        _items.erase(it);
        _dirty = true;
        eng::Node::removeChild(child, cleanup);
        return;
    }
    // A node that is not an item still goes to the base, and the layout is left as it is.
    eng::Node::removeChild(child, cleanup);
}

void SortNode::removeAllChildrenWithCleanup(bool cleanup) {
    eng::Node::removeAllChildrenWithCleanup(cleanup);
    _items.clear();
    _dirty = true;
}

void SortNode::removeNode(size_t i) {
    // Later items move down by one index, so a loop that removes several must start from the
    // highest.
    if (i < _items.size()) removeChild(_items[i].get(), true);
}

size_t SortNode::getNodeIndex(eng::Node* node) const {
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].get() == node) return i;
    }
    return npos;
}

eng::Node* SortNode::getNode(size_t i) const {
    return i < _items.size() ? _items[i].get() : nullptr;
}

void SortNode::setSortDirection(SortDirection d) {
    // Setting the same value again costs no new layout.
    if (_direction == d) return;
    _direction = d;
    _dirty = true;
}

void SortNode::setColumnCount(unsigned n) {
    if (_columnCount == n) return;
    _columnCount = n;
    _dirty = true;
}

void SortNode::setRowCount(unsigned n) {
    if (_rowCount == n) return;
    _rowCount = n;
    _dirty = true;
}

void SortNode::updateView() {
    // Cleared before arranging, so a mark set while items are being moved survives to the next
    // pass. For a direction that is neither of the two below, positions and size stay as they are.
    _dirty = false;
    if (_direction == SORT_VERTICAL) {
        arrangeVertical();
    } else if (_direction == SORT_HORIZONTAL) {
        arrangeHorizontal();
    }
}

void SortNode::arrangeVertical() {
    const float left = static_cast<float>(_left), top = static_cast<float>(_top);
    const float hGap = static_cast<float>(_hInterval), vGap = static_cast<float>(_vInterval);
    // y starts below zero because the total height is unknown until the last row has been
    // measured.
    float x = left, y = -top;
    float rowWidth = 0, widestRow = 0, rowHeight = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        eng::Node* item = _items[i].get();
        const Measure m = measure(item);
        // Top-left corner at (x, y).
        item->setPosition(x + m.ax * m.w, y - m.h + m.ay * m.h);
        const float step = m.w + hGap;
        rowWidth += step;
        rowHeight = std::max(rowHeight, m.h);
        if (completes(i, _columnCount)) {
            x = left;
            y -= rowHeight + vGap;
            widestRow = std::max(widestRow, rowWidth);
            rowWidth = 0;
            rowHeight = 0;
        } else {
            x += step;
        }
    }
    // Every item added a gap after itself, so one is taken off: three items 50 wide with gap 5 and
    // left margin 10 give 165 + 20 - 5 = 180. The maximum also covers an unfinished last row.
    const float width = std::max(widestRow, rowWidth) + 2 * left - hGap;
    // With a count of 0 no row is ever completed, and the test also avoids a division by zero.
    const bool lastRowComplete =
        _columnCount != 0 ? _items.size() % _columnCount == 0 : _items.empty();
    // A completed last row has already lowered y by its height and one gap, so the gap is given
    // back; an unfinished one still has its height to subtract. Two items 50 high in one column,
    // with top margin 10 and gap 5, end at y = -120, so shift is -125 and the height is 125 = 10 +
    // 50 + 5 + 50 + 10.
    const float shift = lastRowComplete ? y - top + vGap : y - top - rowHeight;
    // Rows were laid downward from 0; lift the block so it spans 0 … height.
    for (auto& item : _items) item->setPositionY(item->getPositionY() - shift);
    setContentSize(eng::Size(width, -shift));
}

void SortNode::arrangeHorizontal() {
    const float left = static_cast<float>(_left), top = static_cast<float>(_top);
    const float hGap = static_cast<float>(_hInterval), vGap = static_cast<float>(_vInterval);
    // Columns grow upward and to the right from the margins, so these positions are final and need
    // no lift afterwards.
    float x = left, y = top;
    float columnHeight = 0, tallestColumn = 0, columnWidth = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        eng::Node* item = _items[i].get();
        const Measure m = measure(item);
        // Bottom-left corner at (x, y).
        item->setPosition(x + m.ax * m.w, y + m.ay * m.h);
        const float step = m.h + vGap;
        columnHeight += step;
        columnWidth = std::max(columnWidth, m.w);
        if (completes(i, _rowCount)) {
            x += columnWidth + hGap;
            y = top;
            tallestColumn = std::max(tallestColumn, columnHeight);
            columnHeight = 0;
            columnWidth = 0;
        } else {
            y += step;
        }
    }
    const bool lastColumnComplete =
        _rowCount != 0 ? _items.size() % _rowCount == 0 : _items.empty();
    // Two completed columns 40 wide with left margin 10 and gap 5 leave x at 100, which gives 100
    // + 10 - 5 = 105.
    const float width = lastColumnComplete ? x + left - hGap : x + left + columnWidth;
    const float height = std::max(tallestColumn, columnHeight) + 2 * top - vGap;
    setContentSize(eng::Size(width, height));
}

eng::Vec2 SortNode::getOffsetByNode(const eng::Size& viewSize, eng::Node* node, int posType) {
    if (!node || getNodeIndex(node) == npos) return eng::Vec2::ZERO;
    // The item's position and the content size can be used only after a pending layout has run.
    if (_dirty) updateView();
    const eng::Size& content = getContentSize();
    eng::Vec2 offset;
    if (_direction == SORT_VERTICAL) {
        const float fy = posType == POS_FAR ? 1.0f : posType == POS_CENTER ? 0.5f : 0.0f;
        const float view = posType == POS_FAR      ? viewSize.height
                           : posType == POS_CENTER ? viewSize.height * 0.5f
                                                   : 0.0f;
        offset.y = view - anNodeP(node, eng::Vec2(0.5f, fy)).y;
        // A view of 100 over content of 300 allows offsets from -200 to 0. The test against 0 must
        // come last: content of 60 is first raised to at least 40 and then ends at 0.
        if (-offset.y > content.height - viewSize.height)
            offset.y = viewSize.height - content.height;
        if (offset.y > 0) offset.y = 0;
    } else if (_direction == SORT_HORIZONTAL) {
        const float fx = posType == POS_FAR ? 1.0f : posType == POS_CENTER ? 0.5f : 0.0f;
        const float view = posType == POS_FAR      ? viewSize.width
                           : posType == POS_CENTER ? viewSize.width * 0.5f
                                                   : 0.0f;
        offset.x = view - anNodeP(node, eng::Vec2(fx, 0.5f)).x;
        if (-offset.x > content.width - viewSize.width) offset.x = viewSize.width - content.width;
        if (offset.x > 0) offset.x = 0;
    }
    return offset;
}

size_t SortNode::getIndexByOffset(const eng::Size& viewSize, const eng::Vec2& offset) {
    if (_dirty) updateView();
    // Only the scrolling axis decides: the items are lined up along it, and
    // the margin would put the other axis's probe beside every item.
    if (_direction == SORT_VERTICAL) {
        // The view's centre in this container's coordinates: a view of 100 at offset -200 probes
        // 250.
        const float probe = viewSize.height * 0.5f - offset.y;
        const float half = _vInterval * 0.5f;
        for (size_t i = 0; i < _items.size(); ++i) {
            const eng::Rect box = _items[i]->getBoundingBox();
            if (probe >= box.getMinY() - half && probe <= box.getMaxY() - half) return i;
        }
    } else if (_direction == SORT_HORIZONTAL) {
        const float probe = viewSize.width * 0.5f - offset.x;
        const float half = _hInterval * 0.5f;
        for (size_t i = 0; i < _items.size(); ++i) {
            const eng::Rect box = _items[i]->getBoundingBox();
            if (probe >= box.getMinX() - half && probe <= box.getMaxX() - half) return i;
        }
    }
    return 0;
}

void SortNode::visit(eng::Renderer* renderer, const eng::AffineTransform& parentTransform) {
    // Must precede the base call, or the children would be drawn once at their old positions.
    if (_dirty) updateView();
    eng::Node::visit(renderer, parentTransform);
}

}  // namespace gex
