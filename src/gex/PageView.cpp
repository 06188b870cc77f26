/*
 * Scrolls through pages and brings the view to rest on one of them. The pages' SortNode turns an
 * offset into a page index and an index into the offset that centres it; the end of a touch, a
 * glide or a bounce leads through relocation to offsetToPage. Content moves also update the dots,
 * which are rebuilt when the page count has changed.
 */
#include "gex/PageView.h"

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "gex/Utils.h"

namespace gex {

PageView* PageView::create(const eng::Size& viewSize) {
    auto* view = new PageView();
    if (!view->initWithViewSize(viewSize)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool PageView::initWithViewSize(const eng::Size& viewSize) {
    SortNode* pages = SortNode::createInst();
    if (!pages || !ScrollView::initWithViewSize(viewSize, pages)) return false;
    // Has to follow the base initialisation, because the pages' sort direction is set through the
    // container.
    setDirection(SCROLL_VERTICAL);
    return true;
}

void PageView::setDirection(ScrollViewDirection d) {
    ScrollView::setDirection(d);
    if (SortNode* pages = getSortNode();
        pages && (d == SCROLL_HORIZONTAL || d == SCROLL_VERTICAL)) {
        pages->setSortDirection(d == SCROLL_HORIZONTAL ? SORT_HORIZONTAL : SORT_VERTICAL);
    }
}

size_t PageView::getPageIndex() const {
    SortNode* pages = getSortNode();
    return pages ? pages->getIndexByOffset(getViewSize(), getContentOffset()) : 0;
}

size_t PageView::getPageIndex(eng::Node* page) const {
    SortNode* pages = getSortNode();
    return pages ? pages->getNodeIndex(page) : SortNode::npos;
}

size_t PageView::getPageCount() const {
    SortNode* pages = getSortNode();
    return pages ? pages->getNodeCount() : 0;
}

void PageView::offsetToPage(size_t index, bool animated) {
    SortNode* pages = getSortNode();
    if (!pages || index >= pages->getNodeCount()) return;
    const eng::Vec2 target = pages->getOffsetByIndex(getViewSize(), index, POS_CENTER);
    const eng::Vec2 now = getContentOffset();
    // With nothing to move, the dots are brought up to date directly; the page count may have
    // changed while the offset stayed the same.
    if (target.x == now.x && target.y == now.y) {
        onContentMoved();
        return;
    }
    setContentOffset(target, animated);
}

void PageView::relocateContainerInPage(bool animated) {
    offsetToPage(getPageIndex(), animated);
}

void PageView::scrollToStart() {
    offsetToPage(0, false);
}

void PageView::relocateContainer(bool animated) {
    const eng::Vec2 now = getContentOffset();
    const eng::Vec2 inside = clampedOffset(now);
    if (inside.x == now.x && inside.y == now.y) {
        relocateContainerInPage(animated);
    } else if (animated) {
        // Back into bounds first; the end of that bounce snaps to the page.
        animateOffset(inside, kBounceDuration, [this]() { relocateContainer(true); });
    } else {
        setContentOffset(inside);
        relocateContainerInPage(false);
    }
}

void PageView::endTouch(eng::Touch* touch) {
    // Read before forgetTouch, which drops the touch this test counts. Only the last finger of a
    // drag starts a glide.
    const bool glide = touchCount() == 1 && isTouchMoved();
    forgetTouch(touch);
    if (glide) {
        startDeceleration();  // its end relocates, which snaps
    } else {
        relocateContainerInPage(true);
    }
}

void PageView::cancelTouch(eng::Touch* touch) {
    forgetTouch(touch);
    relocateContainerInPage(true);
}

void PageView::setPageDots(const std::string& on, const std::string& off, const eng::Vec2& centre,
                           float gap) {
    _dotOn = on;
    _dotOff = off;
    _dotCentre = centre;
    _dotGap = gap;
    rebuildDots();
}

void PageView::rebuildDots() {
    if (_dotRow) eng::Node::removeChild(_dotRow.get(), true);
    _dotRow.reset();
    _dots.clear();
    _dotsFor = 0;
    // No page has this index, so the onContentMoved call at the end sets the frames afresh.
    _shownDot = SortNode::npos;
    if (_dotOn.empty() || _dotOff.empty()) return;
    _dotRow = eng::Node::create();
    addOwnChild(_dotRow.get(), 1);
    const size_t count = getPageCount();
    // Recorded before that call, which would otherwise see a different count and rebuild again
    // without end.
    _dotsFor = count;
    // Half the row's width left of the centre: three dots with gap 20 around x 100 start at 80 and
    // stand at 80, 100 and 120.
    const float first = _dotCentre.x - _dotGap * (static_cast<float>(count) - 1) / 2;
    for (size_t i = 0; i < count; ++i) {
        eng::Sprite* dot = eng::Sprite::createWithSpriteFrame(safeSpriteFrame(_dotOff));
        if (!dot) continue;
        dot->setPosition(first + _dotGap * static_cast<float>(i), _dotCentre.y);
        _dotRow->addChild(dot);
        _dots.push_back(dot);
    }
    onContentMoved();
}

void PageView::onContentMoved() {
    if (_dotOn.empty()) return;
    if (_dotsFor != getPageCount()) {
        rebuildDots();
        return;
    }
    const size_t shown = getPageIndex();
    // Movement within one page leaves the frames untouched.
    if (shown == _shownDot) return;
    _shownDot = shown;
    for (size_t i = 0; i < _dots.size(); ++i) {
        _dots[i]->setSpriteFrame(safeSpriteFrame(i == shown ? _dotOn : _dotOff));
    }
}

}  // namespace gex
