#pragma once
// A container that arranges its children in a grid and sizes itself to fit
// them: rows of `column count` items from the top (vertical) or columns of
// `row count` items from the bottom (horizontal), with margins and gaps.
// Items are placed by position, so each item's anchor point is honoured.
// The arrangement is redone lazily, before the next draw or offset query,
// after any change of items, direction or counts.
#include <cstddef>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace gex {

// 0: fill columns side by side; 1: fill rows from the top; other values: no arranging.
using SortDirection = int;
constexpr SortDirection SORT_HORIZONTAL = 0;
constexpr SortDirection SORT_VERTICAL = 1;

// Where a child is to be shown inside a view: at its far edge (top, or
// right), its centre, or its near edge (bottom, or left).
enum E_POS_IN_PARENT_TYPE { POS_FAR = 0, POS_CENTER = 1, POS_NEAR = 2 };

class SortNode : public eng::Node {
public:
    // Index of no item.
    static constexpr size_t npos = static_cast<size_t>(-1);

    // A new autoreleased node after init().
    static SortNode* createInst();
    // Anchor (0.5, 0.5), no items.
    bool init() override;

    // Every adding form ends here: the child becomes the last item.
    using eng::Node::addChild;
    void addChild(eng::Node* child, int z) override;
    void removeChild(eng::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void addNode(eng::Node* node) { addChild(node); }
    void removeNode(eng::Node* node) { removeChild(node, true); }
    // Removes item i (nothing when out of range).
    void removeNode(size_t i);
    void removeNodes() { removeAllChildrenWithCleanup(true); }
    // Index of node among the items, or npos.
    size_t getNodeIndex(eng::Node* node) const;
    // Item i, or null when out of range.
    eng::Node* getNode(size_t i) const;
    size_t getNodeCount() const { return _items.size(); }

    SortDirection getSortDirection() const { return _direction; }
    void setSortDirection(SortDirection d);
    // Items per row in vertical mode; 0 puts every item in one row.
    unsigned getColumnCount() const { return _columnCount; }
    void setColumnCount(unsigned n);
    // Items per column in horizontal mode; 0 puts every item in one column.
    unsigned getRowCount() const { return _rowCount; }
    void setRowCount(unsigned n);

    // Left margin; top margin in vertical mode, bottom margin in horizontal mode.
    int getLeft() const { return _left; }
    int getTop() const { return _top; }
    void setLeft(int v) {
        _left = v;
        _dirty = true;
    }
    void setTop(int v) {
        _top = v;
        _dirty = true;
    }
    // Gaps between neighbours side by side / one above the other.
    int getHInterval() const { return _hInterval; }
    int getVInterval() const { return _vInterval; }
    void setHInterval(int v) {
        _hInterval = v;
        _dirty = true;
    }
    void setVInterval(int v) {
        _vInterval = v;
        _dirty = true;
    }

    bool isDirty() const { return _dirty; }
    // Arranges now and clears the dirty mark.
    void updateView();

    // Where this container must sit inside a view of viewSize to show node
    // at posType (kept within the content); (0, 0) when node is not an item.
    eng::Vec2 getOffsetByNode(const eng::Size& viewSize, eng::Node* node, int posType);
    eng::Vec2 getOffsetByIndex(const eng::Size& viewSize, size_t index, int posType) {
        return getOffsetByNode(viewSize, getNode(index), posType);
    }
    // The item under the centre of a view of viewSize when this container
    // sits at offset; 0 when there is none.
    size_t getIndexByOffset(const eng::Size& viewSize, const eng::Vec2& offset);

    void visit(eng::Renderer* renderer, const eng::AffineTransform& parentTransform) override;

private:
    void arrangeVertical();
    void arrangeHorizontal();
    static bool completes(size_t index, unsigned count) {
        return count != 0 && (index + 1) % count == 0;
    }

    SortDirection _direction = SORT_VERTICAL;
    unsigned _columnCount = 1;
    unsigned _rowCount = 1;
    bool _dirty = false;
    int _left = 0;
    int _top = 0;
    int _hInterval = 0;
    int _vInterval = 0;
    std::vector<eng::RefPtr<eng::Node>> _items;
};

}  // namespace gex
