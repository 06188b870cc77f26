/*
 * Checks the layout of gex::SortNode through exact positions and sizes. The tests build a
 * container with grid(), fill it with boxes from item(), and call updateView() before reading
 * results, because setters and adds only mark the node dirty. Expected values assume y grows
 * upwards, so the vertical direction fills from the content's top edge down and the horizontal one
 * from the bottom up. Later tests cover the dirty flag, the item list, and the conversion between
 * an item's index and a scroll offset.
 */
#include "gex/SortNode.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"

namespace {

eng::Node* item(float w, float h, eng::Vec2 anchor = eng::Vec2(0, 0)) {
    eng::Node* n = eng::Node::create();
    n->setContentSize(eng::Size(w, h));
    n->setAnchorPoint(anchor);
    return n;
}

// Gives columns and rows the same count, so a test names one number whichever direction it uses.
// Nothing is arranged yet; the caller still has to add items and call updateView().
gex::SortNode* grid(int direction, unsigned count, int left, int top, int hGap, int vGap) {
    gex::SortNode* s = gex::SortNode::createInst();
    s->setSortDirection(direction);
    s->setColumnCount(count);
    s->setRowCount(count);
    s->setLeft(left);
    s->setTop(top);
    s->setHInterval(hGap);
    s->setVInterval(vGap);
    return s;
}

TEST(SortNode, VerticalFillsRowsFromTheTop) {
    gex::SortNode* s = grid(gex::SORT_VERTICAL, 3, 5, 5, 10, 10);
    for (int i = 0; i < 5; ++i) s->addNode(item(100, 50));
    ASSERT_TRUE(s->isDirty());
    s->updateView();
    EXPECT_FALSE(s->isDirty());
    // Width is 5 + 3·100 + 2·10 + 5 = 330 and height 5 + 2·50 + 10 + 5 = 120. The first row's
    // bottom edge is then 120 − 5 − 50 = 65.
    EXPECT_EQ(s->getContentSize(), eng::Size(330, 120));
    // Bottom-left corners (anchor 0, 0): first row at the top.
    const eng::Vec2 expected[] = {{5, 65}, {115, 65}, {225, 65}, {5, 5}, {115, 5}};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(s->getNode(i)->getPosition(), expected[i]) << i;
}

TEST(SortNode, PlacementHonoursAnchorAndScale) {
    gex::SortNode* s = grid(gex::SORT_VERTICAL, 2, 0, 0, 0, 0);
    eng::Node* a = item(10, 10, eng::Vec2(0.5f, 0.5f));
    a->setScale(2);  // measures 20 × 20
    s->addNode(a);
    s->addNode(item(10, 10));
    s->updateView();
    EXPECT_EQ(s->getContentSize(), eng::Size(30, 20));
    // The anchor offset uses the scaled size: corner (0, 0) plus half of 20 gives 10.
    EXPECT_EQ(a->getPosition(), eng::Vec2(10, 10));
    // A shorter item is aligned with the top of its row: 20 − 10 = 10.
    EXPECT_EQ(s->getNode(1)->getPosition(), eng::Vec2(20, 10));
}

TEST(SortNode, HorizontalFillsColumnsFromTheBottom) {
    // Row count 1: one row left to right, height = tallest + 2·top.
    gex::SortNode* s = grid(gex::SORT_HORIZONTAL, 1, 4, 3, 10, 7);
    s->addNode(item(20, 30));
    s->addNode(item(40, 50));
    s->updateView();
    EXPECT_EQ(s->getNode(0)->getPosition(), eng::Vec2(4, 3));
    EXPECT_EQ(s->getNode(1)->getPosition(), eng::Vec2(34, 3));
    EXPECT_EQ(s->getContentSize(), eng::Size(4 + 20 + 10 + 40 + 4, 50 + 6));

    // Two per column, the last one incomplete.
    s->setRowCount(2);
    s->addNode(item(20, 20));
    s->updateView();
    // The second item now stacks above the first, which is 30 high. The column takes its widest
    // item, 40, so the third item starts at x = 4 + 40 + 10 = 54.
    EXPECT_EQ(s->getNode(1)->getPosition(), eng::Vec2(4, 3 + 30 + 7));
    EXPECT_EQ(s->getNode(2)->getPosition(), eng::Vec2(4 + 40 + 10, 3));
    // The taller, first column sets the height: 3 + 30 + 7 + 50 + 3 = 93. The sum in the code adds
    // a gap after every item and takes the last one off again.
    EXPECT_EQ(s->getContentSize(), eng::Size(54 + 4 + 20, 30 + 7 + 50 + 7 + 6 - 7));
}

TEST(SortNode, EmptyAndUnarrangedNodes) {
    gex::SortNode* s = grid(gex::SORT_VERTICAL, 3, 6, 0, 4, 0);
    s->updateView();
    // The trailing gap is taken off even when there is no column to follow, so an empty node is 8
    // wide and not 12.
    EXPECT_EQ(s->getContentSize().width, 2 * 6 - 4);

    // Other direction codes arrange nothing.
    gex::SortNode* none = grid(7, 1, 0, 0, 0, 0);
    eng::Node* n = item(10, 10);
    n->setPosition(33, 44);
    none->addNode(n);
    none->updateView();
    EXPECT_EQ(n->getPosition(), eng::Vec2(33, 44));

    // A count of 0 puts everything in one row instead of dividing by zero.
    gex::SortNode* flat = grid(gex::SORT_VERTICAL, 0, 0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) flat->addNode(item(10, 10));
    flat->updateView();
    EXPECT_EQ(flat->getContentSize(), eng::Size(30, 10));
}

TEST(SortNode, DirtyMarksFollowChanges) {
    gex::SortNode* s = grid(gex::SORT_VERTICAL, 3, 0, 0, 0, 0);
    s->updateView();
    // Setting a value it already has must leave the node clean, otherwise repeated setter calls
    // would force a new layout each time.
    s->setColumnCount(3);
    s->setSortDirection(gex::SORT_VERTICAL);
    s->setRowCount(3);
    EXPECT_FALSE(s->isDirty());
    s->setColumnCount(2);
    EXPECT_TRUE(s->isDirty());

    // Drawing arranges a dirty node.
    s->addNode(item(10, 10));
    s->addNode(item(10, 10));
    s->visit(nullptr, eng::AffineTransform::IDENTITY);
    EXPECT_FALSE(s->isDirty());
    EXPECT_EQ(s->getContentSize(), eng::Size(20, 10));
}

TEST(SortNode, ItemsFollowChildAddingAndRemoval) {
    gex::SortNode* s = gex::SortNode::createInst();
    eng::RefPtr<eng::Node> a = item(1, 1), b = item(1, 1), c = item(1, 1);
    s->addChild(a, 5);
    // The lower z order does not move b ahead of a: item indices follow the order of adding.
    s->addChild(b, 0, 9);  // every adding form counts
    s->addNode(c);
    EXPECT_EQ(s->getNodeIndex(b), 1u);
    EXPECT_EQ(s->getNode(3), nullptr);
    // The cast selects the index overload; a plain 0 could also convert to a null node pointer.
    // The RefPtr keeps a alive for the checks after its removal.
    s->removeNode(size_t(0));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(s->getNodeIndex(a), gex::SortNode::npos);
    s->removeNode(size_t(7));  // out of range: nothing
    s->removeNode(c.get());
    EXPECT_EQ(s->getNodeCount(), 1u);
    s->removeNodes();
    EXPECT_EQ(s->getNodeCount(), 0u);
    EXPECT_EQ(s->getChildrenCount(), 0u);
}

TEST(SortNode, OffsetsShowAnItemInAViewWithinTheContent) {
    // Ten rows of 100 × 50 in a 100 × 500 block, seen through a 100 × 200 view.
    gex::SortNode* s = grid(gex::SORT_VERTICAL, 1, 0, 0, 0, 0);
    for (int i = 0; i < 10; ++i) s->addNode(item(100, 50));
    const eng::Size view(100, 200);
    // Row 4 spans y 250…300 in the block.
    EXPECT_EQ(s->getOffsetByIndex(view, 4, gex::POS_FAR), eng::Vec2(0, -100));
    // The row's middle, 275, lands on the view's middle: 100 − 275 = −175.
    EXPECT_EQ(s->getOffsetByIndex(view, 4, gex::POS_CENTER), eng::Vec2(0, -175));
    // POS_NEAR puts the row's bottom edge, 250, at the view's bottom.
    EXPECT_EQ(s->getOffsetByIndex(view, 4, gex::POS_NEAR), eng::Vec2(0, -250));
    // The top row cannot scroll past the top; the bottom one not past the bottom.
    EXPECT_EQ(s->getOffsetByIndex(view, 0, gex::POS_NEAR), eng::Vec2(0, -300));
    // Unclamped, this would be 200 − 50 = 150, and row 0 above would give −450. Offsets stay
    // between 200 − 500 = −300 and 0.
    EXPECT_EQ(s->getOffsetByIndex(view, 9, gex::POS_FAR), eng::Vec2(0, 0));
    // A node that is not an item gives a zero offset.
    EXPECT_EQ(s->getOffsetByNode(view, item(1, 1), gex::POS_FAR), eng::Vec2(0, 0));

    // Which row is under the view's centre at an offset.
    EXPECT_EQ(s->getIndexByOffset(view, eng::Vec2(0, -175)), 4u);
    // The view's centre is at 100 + 325 = 425 in the block, inside row 1 (400…450). The offset is
    // past the −300 limit, yet it is used as given.
    EXPECT_EQ(s->getIndexByOffset(view, eng::Vec2(0, -325)), 1u);
    // The centre falls far below the block here, where no row lies; the answer is index 0, not the
    // nearest row, 9.
    EXPECT_EQ(s->getIndexByOffset(view, eng::Vec2(0, 5000)), 0u);

    gex::SortNode* h = grid(gex::SORT_HORIZONTAL, 1, 0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) h->addNode(item(100, 50));
    // Item 2 spans x 200…300, so centring it gives 100 − 250 = −150, within the limits −200…0.
    EXPECT_EQ(h->getOffsetByIndex(eng::Size(200, 50), 2, gex::POS_CENTER), eng::Vec2(-150, 0));
    EXPECT_EQ(h->getIndexByOffset(eng::Size(200, 50), eng::Vec2(-150, 0)), 2u);
}

}  // namespace
