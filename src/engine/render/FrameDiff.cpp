#include "engine/render/FrameDiff.h"

#include <algorithm>
#include <cstring>

namespace eng {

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
    _vertices.append(vertices, vertexCount);
    _indices.append(indices, indexCount);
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

namespace {

// Past this many rectangles (never reached by the budgets the renderer uses)
// the damage becomes one rectangle, so the list stays within the storage it
// reserved and the merging below stays short.
constexpr size_t kHardLimit = 64;
// A new rectangle folds into one it overlaps when their union holds at most
// this many pixels that are not damage: each rectangle costs a pass over the
// batches, which costs about as much as drawing this many pixels.
constexpr long long kFoldWaste = 1024;

// Calls emit for the up to four bands of r outside cut (r and cut intersect).
template <typename Emit>
void outside(const PixelRect& r, const PixelRect& cut, Emit&& emit) {
    const int y0 = std::max(r.y0, cut.y0), y1 = std::min(r.y1, cut.y1);
    if (r.y0 < cut.y0) emit(PixelRect{r.x0, r.y0, r.x1, cut.y0});
    if (cut.y1 < r.y1) emit(PixelRect{r.x0, cut.y1, r.x1, r.y1});
    if (r.x0 < cut.x0) emit(PixelRect{r.x0, y0, cut.x0, y1});
    if (cut.x1 < r.x1) emit(PixelRect{cut.x1, y0, r.x1, y1});
}

// Appends the parts of r that none of rects[from, end) covers.
void addOutside(std::vector<PixelRect>& rects, const PixelRect& r, size_t from, size_t end) {
    for (size_t i = from; i < end; ++i) {
        if (!rects[i].intersects(r)) continue;
        const PixelRect cut = rects[i];
        outside(r, cut, [&](const PixelRect& band) { addOutside(rects, band, i + 1, end); });
        return;
    }
    rects.push_back(r);
}

PixelRect bounding(const std::vector<PixelRect>& rects) {
    PixelRect all;
    for (const PixelRect& r : rects) all = all.unite(r);
    return all;
}

// Replaces rects[i] and rects[j] by their union; what else the union
// overlaps keeps only its parts outside it.
void mergePair(std::vector<PixelRect>& rects, size_t i, size_t j) {
    const PixelRect u = rects[i].unite(rects[j]);
    rects[i] = u;
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
    for (size_t k = rects.size(); k-- > 0;) {
        if (k == i || !rects[k].intersects(u)) continue;
        const PixelRect r = rects[k];
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(k));
        if (k < i) --i;
        outside(r, u, [&](const PixelRect& band) { rects.push_back(band); });
    }
}

// Pixels of rects inside r.
long long heldIn(const std::vector<PixelRect>& rects, const PixelRect& r) {
    long long held = 0;
    for (const PixelRect& d : rects) held += d.intersect(r).area();
    return held;
}

}  // namespace

void addDamage(std::vector<PixelRect>& rects, const PixelRect& r, size_t maxRects) {
    if (r.empty()) return;
    if (maxRects == 0) maxRects = 1;
    if (rects.capacity() < 4 * kHardLimit) rects.reserve(4 * kHardLimit);
    // The new rectangle folds into one it overlaps while their union wastes
    // little (kFoldWaste); the fold may make it overlap more.
    PixelRect add = r;
    for (bool folded = true; folded;) {
        folded = false;
        const long long own = add.area() - heldIn(rects, add);
        for (size_t i = 0; i < rects.size(); ++i) {
            if (!rects[i].intersects(add)) continue;
            const PixelRect u = add.unite(rects[i]);
            if (u.area() - heldIn(rects, u) - own > kFoldWaste) continue;
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            add = u;
            folded = true;
            break;
        }
    }
    // Of the rest only what is new is added, so the list stays disjoint and
    // no pixel is drawn twice.
    addOutside(rects, add, 0, rects.size());
    // Over budget: the pair whose union wastes fewest pixels merges.
    for (int round = 0; rects.size() > maxRects; ++round) {
        if (rects.size() > kHardLimit || round > static_cast<int>(kHardLimit)) {
            rects.assign(1, bounding(rects));
            return;
        }
        // The rectangles (never empty: none is ever added) side by side with
        // their areas, so the n² pairs below are plain arithmetic: a frame
        // full of sparks runs dozens of rounds.
        const size_t n = rects.size();
        int x0[kHardLimit], y0[kHardLimit], x1[kHardLimit], y1[kHardLimit];
        long long area[kHardLimit];
        for (size_t i = 0; i < n; ++i) {
            x0[i] = rects[i].x0;
            y0[i] = rects[i].y0;
            x1[i] = rects[i].x1;
            y1[i] = rects[i].y1;
            area[i] = rects[i].area();
        }
        size_t bi = 0, bj = 1;
        long long bestWaste = -1;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                // The union less the pair's own pixels: what else lies
                // inside it is left out, which keeps a round at n² steps
                // instead of n³ (a frame may add thousands of rectangles).
                const long long w =
                    static_cast<long long>(std::max(x1[i], x1[j])) - std::min(x0[i], x0[j]);
                const long long h =
                    static_cast<long long>(std::max(y1[i], y1[j])) - std::min(y0[i], y0[j]);
                const long long waste = w * h - area[i] - area[j];
                if (bestWaste >= 0 && waste >= bestWaste) continue;
                bestWaste = waste;
                bi = i;
                bj = j;
            }
        }
        mergePair(rects, bi, bj);
    }
}

namespace {

// A frame in which much changed (the sparks of a whole-board pop) has
// thousands of changed pieces. Refining the damage piece by piece then costs
// more than the pixels it saves, so past this many the rest join as their
// bounding rectangle, added once.
constexpr size_t kRefinedChanges = 64;

struct DamageCollector {
    std::vector<PixelRect>& rects;
    size_t maxRects;
    size_t added = 0;
    PixelRect rest;
    void add(const PixelRect& r) {
        if (r.empty()) return;
        if (added++ < kRefinedChanges)
            addDamage(rects, r, maxRects);
        else
            rest = rest.unite(r);
    }
    void finish() { addDamage(rects, rest, maxRects); }
};

}  // namespace

void findDamage(const DrawList& before, const DrawList& after, size_t maxRects,
                std::vector<PixelRect>& rects) {
    rects.clear();
    DamageCollector damage{rects, maxRects, 0, PixelRect{}};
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
            damage.add(before.bounds(k));
            damage.add(after.bounds(k));
        }
    } else {
        for (size_t k = head; k < head + midB; ++k) damage.add(before.bounds(k));
        for (size_t k = head; k < head + midA; ++k) damage.add(after.bounds(k));
    }
    damage.finish();
}

}  // namespace eng
