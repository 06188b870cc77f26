#pragma once
// What changed on screen between two frames, found by comparing what was
// drawn rather than by tracking every setter: each frame is kept as a list
// of draw records (state, vertices, indices and the pixels they can touch),
// and the records that differ between the two lists give a few damaged
// pixel rectangles. Redrawing the whole new frame limited to those
// rectangles, on top of the old picture, gives exactly the new picture.
//
// Why that holds: the lists are matched by a common head and tail; when the
// middles have equal lengths they are matched pair by pair, otherwise the
// whole middle counts as changed. Every pixel outside the damage is touched
// only by matched, identical records, in the same order, in both frames.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/PodList.h"
#include "engine/render/RenderTypes.h"

namespace eng {

// Pixel rectangle, half-open [x0, x1) × [y0, y1), origin bottom left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    // Inline: the damage bookkeeping of a frame full of sparks calls them
    // thousands of times.
    PixelRect unite(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return PixelRect{x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1,
                         y1 > o.y1 ? y1 : o.y1};
    }
    PixelRect intersect(const PixelRect& o) const {
        const PixelRect r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                          y1 < o.y1 ? y1 : o.y1};
        return r.empty() ? PixelRect() : r;
    }
    bool operator==(const PixelRect& o) const {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};

// Everything besides the geometry that decides a record's pixels.
struct DrawState {
    uint64_t texture = 0;  // Texture2D::getSerial(), 0 for none
    const void* program = nullptr;
    BlendFunc blend;
    bool clear = false;  // a clear of the (clipped) viewport instead of geometry
    Color4B clearColor;
    bool scissored = false;
    PixelRect scissor;
    bool operator==(const DrawState& o) const;
};

class DrawList {
public:
    // Drops every record; keeps the storage (frames after the first allocate nothing).
    void clear();
    // Adds one draw: vertices, indices relative to them (none for quads, which
    // are implied), and the pixels it can touch.
    void add(const DrawState& state, const V3F_C4B_T2F* vertices, size_t vertexCount,
             const uint16_t* indices, size_t indexCount, const PixelRect& bounds);
    size_t size() const { return _records.size(); }
    const PixelRect& bounds(size_t i) const { return _records[i].bounds; }
    // True when record i of this list draws exactly what record j of other does.
    bool same(size_t i, const DrawList& other, size_t j) const;

private:
    struct Record {
        DrawState state;
        uint32_t vertexStart, vertexCount;
        uint32_t indexStart, indexCount;
        PixelRect bounds;
    };
    std::vector<Record> _records;
    PodList<V3F_C4B_T2F> _vertices;
    PodList<uint16_t> _indices;
};

// Adds the damage between before and after to rects (cleared first), merged
// into at most maxRects rectangles. Nothing added: the frames draw the same.
void findDamage(const DrawList& before, const DrawList& after, size_t maxRects,
                std::vector<PixelRect>& rects);

// Adds r to rects, which stay disjoint. r folds into a rectangle it overlaps
// when their union is at most 1.5 times the damage inside it; of the rest
// only the parts outside rects are added. While rects holds more than
// maxRects, the pair whose union wastes fewest pixels merges.
void addDamage(std::vector<PixelRect>& rects, const PixelRect& r, size_t maxRects);

}  // namespace eng
