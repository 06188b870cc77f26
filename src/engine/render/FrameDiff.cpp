#include "engine/render/FrameDiff.h"

#include <algorithm>
#include <cstring>

namespace eng {

PixelRect PixelRect::unite(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return PixelRect{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1),
                     std::max(y1, o.y1)};
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelRect() : r;
}

bool DrawState::operator==(const DrawState& o) const {
    if (clear != o.clear || scissored != o.scissored) return false;
    if (scissored && !(scissor == o.scissor)) return false;
    if (clear) {
        return clearColor.r == o.clearColor.r && clearColor.g == o.clearColor.g &&
               clearColor.b == o.clearColor.b && clearColor.a == o.clearColor.a;
    }
    return texture == o.texture && program == o.program && blend == o.blend;
}

void DrawList::clear() {
    _records.clear();
    _vertices.clear();
    _indices.clear();
}

void DrawList::add(const DrawState& state, const V3F_C4B_T2F* vertices, size_t vertexCount,
                   const uint16_t* indices, size_t indexCount, const PixelRect& bounds) {
    Record r{state,
             static_cast<uint32_t>(_vertices.size()),
             static_cast<uint32_t>(vertexCount),
             static_cast<uint32_t>(_indices.size()),
             static_cast<uint32_t>(indexCount),
             bounds};
    if (vertexCount) _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    if (indexCount) _indices.insert(_indices.end(), indices, indices + indexCount);
    _records.push_back(r);
}

bool DrawList::same(size_t i, const DrawList& other, size_t j) const {
    const Record& a = _records[i];
    const Record& b = other._records[j];
    if (!(a.state == b.state) || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount)
        return false;
    // Vertices are compared as bytes: the vertex type is tightly packed
    // (checked where it is declared), and a bit-identical vertex draws the
    // same pixels.
    if (a.vertexCount && std::memcmp(&_vertices[a.vertexStart], &other._vertices[b.vertexStart],
                                     a.vertexCount * sizeof(V3F_C4B_T2F)) != 0)
        return false;
    return a.indexCount == 0 || std::memcmp(&_indices[a.indexStart], &other._indices[b.indexStart],
                                            a.indexCount * sizeof(uint16_t)) == 0;
}

void addDamage(std::vector<PixelRect>& rects, const PixelRect& r, size_t maxRects) {
    if (r.empty()) return;
    if (maxRects == 0) maxRects = 1;
    PixelRect add = r;
    // Fold in every rectangle the new one overlaps (the fold may make it
    // overlap more), so the list stays disjoint.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (!rects[i].intersects(add)) continue;
            add = add.unite(rects[i]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            break;
        }
    }
    if (rects.size() < maxRects) {
        rects.push_back(add);
        return;
    }
    size_t best = 0;
    long long bestGrowth = -1;
    for (size_t i = 0; i < rects.size(); ++i) {
        const PixelRect u = rects[i].unite(add);
        const long long growth = u.area() - rects[i].area() - add.area();
        if (bestGrowth < 0 || growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    PixelRect u = rects[best].unite(add);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best));
    addDamage(rects, u, maxRects);
}

void findDamage(const DrawList& before, const DrawList& after, size_t maxRects,
                std::vector<PixelRect>& rects) {
    rects.clear();
    const size_t nb = before.size(), na = after.size();
    size_t head = 0;
    while (head < nb && head < na && before.same(head, after, head)) ++head;
    size_t tail = 0;
    while (tail < nb - head && tail < na - head && before.same(nb - 1 - tail, after, na - 1 - tail))
        ++tail;
    const size_t midB = nb - head - tail, midA = na - head - tail;
    if (midB == midA) {
        // Same shape (things moved or changed colour, nothing came or went):
        // only the pairs that differ are damage.
        for (size_t k = head; k < head + midA; ++k) {
            if (before.same(k, after, k)) continue;
            addDamage(rects, before.bounds(k), maxRects);
            addDamage(rects, after.bounds(k), maxRects);
        }
        return;
    }
    for (size_t k = head; k < head + midB; ++k) addDamage(rects, before.bounds(k), maxRects);
    for (size_t k = head; k < head + midA; ++k) addDamage(rects, after.bounds(k), maxRects);
}

}  // namespace eng
