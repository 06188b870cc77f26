#pragma once
// A scroll view whose container is a SortNode laid out along the scrolling
// axis, one page per item, and which comes to rest with the page under the
// view's centre centred in the view. An optional row of page dots, drawn
// over the pages, marks the page shown.
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "gex/ScrollView.h"
#include "gex/SortNode.h"

namespace eng {
class Sprite;
}

namespace gex {

class PageView : public ScrollView {
public:
    // A vertical page view of viewSize on a new SortNode.
    static PageView* create(const eng::Size& viewSize);
    bool initWithViewSize(const eng::Size& viewSize);

    SortNode* getSortNode() const { return dynamic_cast<SortNode*>(getContainer()); }
    // Stores d; horizontal and vertical also lay the pages out along that axis.
    void setDirection(ScrollViewDirection d) override;

    // The page under the view's centre (0 when there is none).
    size_t getPageIndex() const;
    // The index of a page node, or SortNode::npos.
    size_t getPageIndex(eng::Node* page) const;
    size_t getPageCount() const;
    // Centres page index in the view.
    void offsetToPage(size_t index, bool animated);
    // Centres the page under the view's centre.
    void relocateContainerInPage(bool animated);
    // The first page.
    void scrollToStart() override;

    // Page dots: one sprite per page in a row centred on centre (view
    // space), gap points from dot centre to dot centre, showing frame on for
    // the page shown and off for the others. Empty frame names remove them.
    void setPageDots(const std::string& on, const std::string& off, const eng::Vec2& centre,
                     float gap);
    // The dots, in page order (empty without dots).
    const std::vector<eng::Sprite*>& getPageDots() const { return _dots; }

protected:
    void relocateContainer(bool animated) override;
    void endTouch(eng::Touch* touch) override;
    void cancelTouch(eng::Touch* touch) override;
    void onContentMoved() override;

private:
    void rebuildDots();

    std::string _dotOn, _dotOff;
    eng::Vec2 _dotCentre;
    float _dotGap = 0;
    eng::RefPtr<eng::Node> _dotRow;
    std::vector<eng::Sprite*> _dots;  // children of _dotRow
    size_t _dotsFor = 0;              // page count the dots were made for
    size_t _shownDot = SortNode::npos;
};

}  // namespace gex
