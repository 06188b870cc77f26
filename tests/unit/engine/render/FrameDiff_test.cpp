// Damage between two frames' draw lists, and the null renderer keeping a
// frame: only changed records count, in any order of change.
#include "engine/render/FrameDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

// A square record: one quad of side `size` at (x, y), in pixels, drawn with texture `tex`.
struct Square {
    int x, y, size;
    uint64_t tex = 1;
    uint8_t alpha = 255;
};

void fill(DrawList& list, const std::vector<Square>& squares) {
    list.clear();
    for (const Square& s : squares) {
        V3F_C4B_T2F v[4];
        const float xs[4] = {0, 1, 0, 1}, ys[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            v[i].x = static_cast<float>(s.x + xs[i] * s.size);
            v[i].y = static_cast<float>(s.y + ys[i] * s.size);
            v[i].color = Color4B(255, 255, 255, s.alpha);
        }
        DrawState state;
        state.texture = s.tex;
        list.add(state, v, 4, nullptr, 0, PixelRect{s.x, s.y, s.x + s.size, s.y + s.size});
    }
}

long long area(const std::vector<PixelRect>& rects) {
    long long a = 0;
    for (const PixelRect& r : rects) a += r.area();
    return a;
}

bool covers(const std::vector<PixelRect>& rects, const PixelRect& want) {
    for (const PixelRect& r : rects)
        if (r.x0 <= want.x0 && r.y0 <= want.y0 && r.x1 >= want.x1 && r.y1 >= want.y1) return true;
    return false;
}

TEST(FrameDiff, OnlyWhatChangedIsDamaged) {
    const Square bg{0, 0, 100}, a{10, 10, 5}, b{60, 60, 5}, c{30, 80, 5};
    struct Case {
        const char* name;
        std::vector<Square> before, after;
        std::vector<PixelRect> mustCover;
        long long maxArea;
    };
    const std::vector<Case> cases = {
        {"same", {bg, a, b}, {bg, a, b}, {}, 0},
        {"one moved", {bg, a, b}, {bg, {12, 10, 5}, b}, {{10, 10, 17, 15}}, 7 * 5},
        {"two far apart moved",
         {bg, a, b},
         {bg, {12, 10, 5}, {60, 62, 5}},
         {{10, 10, 17, 15}, {60, 60, 65, 67}},
         7 * 5 + 5 * 7},
        {"faded", {bg, a, b}, {bg, a, {60, 60, 5, 1, 100}}, {{60, 60, 65, 65}}, 25},
        {"other texture", {bg, a, b}, {bg, a, {60, 60, 5, 2}}, {{60, 60, 65, 65}}, 25},
        {"added in the middle", {bg, a, b}, {bg, a, c, b}, {{30, 80, 35, 85}}, 25},
        {"removed at the end", {bg, a, b, c}, {bg, a, b}, {{30, 80, 35, 85}}, 25},
        {"swapped order", {bg, a, b}, {bg, b, a}, {{10, 10, 15, 15}, {60, 60, 65, 65}}, 50},
        {"background changed", {bg, a}, {{0, 0, 100, 2}, a}, {{0, 0, 100, 100}}, 100 * 100},
        {"from nothing", {}, {a}, {{10, 10, 15, 15}}, 25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DrawList before, after;
        fill(before, k.before);
        fill(after, k.after);
        std::vector<PixelRect> damage;
        findDamage(before, after, 4, damage);
        for (const PixelRect& want : k.mustCover) EXPECT_TRUE(covers(damage, want));
        EXPECT_LE(area(damage), k.maxArea);
        if (k.mustCover.empty()) {
            EXPECT_TRUE(damage.empty());
        }
    }
}

TEST(FrameDiff, DamageStaysWithinTheRectangleBudgetAndDisjoint) {
    std::vector<PixelRect> rects;
    for (int i = 0; i < 9; ++i) addDamage(rects, PixelRect{i * 20, 0, i * 20 + 5, 5}, 4);
    ASSERT_EQ(rects.size(), 4u);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(covers(rects, PixelRect{i * 20, 0, i * 20 + 5, 5}));
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].intersects(rects[j]));
    // An overlapping rectangle folds into the one it touches.
    std::vector<PixelRect> two;
    addDamage(two, PixelRect{0, 0, 10, 10}, 4);
    addDamage(two, PixelRect{5, 5, 20, 20}, 4);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0], (PixelRect{0, 0, 20, 20}));
}

// A frame where hundreds of pieces moved (the sparks of a whole-board pop):
// every moved pixel, before and after, is still damage, within the budget.
TEST(FrameDiff, HundredsOfChangesAreAllDamagedWithinTheBudget) {
    std::vector<Square> before{{0, 0, 600}}, after{{0, 0, 600}};
    for (int i = 0; i < 300; ++i) {
        const int x = (i * 37) % 560, y = (i * 91) % 560;
        before.push_back({x, y, 8});
        after.push_back({x + 3, y + 2, 8});
    }
    DrawList a, b;
    fill(a, before);
    fill(b, after);
    std::vector<PixelRect> damage;
    findDamage(a, b, 16, damage);
    ASSERT_LE(damage.size(), 16u);
    for (size_t i = 0; i < damage.size(); ++i)
        for (size_t j = i + 1; j < damage.size(); ++j)
            ASSERT_FALSE(damage[i].intersects(damage[j]));
    for (size_t k = 1; k < before.size(); ++k) {
        for (const Square& s : {before[k], after[k]}) {
            const PixelRect r{s.x, s.y, s.x + s.size, s.y + s.size};
            long long inside = 0;
            for (const PixelRect& d : damage) inside += d.intersect(r).area();
            EXPECT_EQ(inside, r.area()) << "piece " << k << " at " << s.x << "," << s.y;
        }
    }
}

// Tiles of a group, each a little larger than its cell so that neighbours
// overlap (a hint group scaled up): the damage keeps to the tiles instead of
// their bounding box, covers every tile pixel, and stays disjoint and within
// the budget.
TEST(FrameDiff, OverlappingTilesOfAGroupAreDamagedWithoutTheirBoundingBox) {
    constexpr int kCell = 48, kTile = 55;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;  // column, row
        size_t budget;
    };
    const std::vector<Case> cases = {
        {"an L", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 16},
        {"a diagonal staircase", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}}, 16},
        {"a ring with a hole",
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
         16},
        {"a staircase over a tight budget", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<PixelRect> tiles, rects;
        PixelRect box;
        for (auto [col, row] : k.cells) {
            tiles.push_back(
                PixelRect{col * kCell, row * kCell, col * kCell + kTile, row * kCell + kTile});
            box = box.unite(tiles.back());
        }
        for (const PixelRect& t : tiles) addDamage(rects, t, k.budget);
        ASSERT_LE(rects.size(), k.budget);
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " " << j;
        long long tilePixels = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                const PixelRect px{x, y, x + 1, y + 1};
                const bool inTile =
                    std::any_of(tiles.begin(), tiles.end(),
                                [&](const PixelRect& t) { return t.intersects(px); });
                if (!inTile) continue;
                ++tilePixels;
                ASSERT_TRUE(std::any_of(rects.begin(), rects.end(),
                                        [&](const PixelRect& r) { return r.intersects(px); }))
                    << x << "," << y;
            }
        // Within the budget the corners and the hole stay out; a tight budget
        // still leaves out part of what the box would add.
        const long long left = box.area() - tilePixels;
        EXPECT_LE(area(rects) - tilePixels, k.budget >= 16 ? left / 4 : left * 3 / 4);
    }
}

V3F_C4B_T2F_Quad square(float x, float y, float size) {
    V3F_C4B_T2F_Quad q;
    q.bl.x = q.tl.x = x;
    q.br.x = q.tr.x = x + size;
    q.bl.y = q.br.y = y;
    q.tl.y = q.tr.y = y + size;
    return q;
}

class KeptFrame : public ::testing::Test {
protected:
    // One frame: cleared, a full-screen quad, a small one at (x, y).
    void frame(float x, float y, int pixelsW = 240, int pixelsH = 400) {
        r.beginFrame(Size(480, 800), pixelsW, pixelsH);
        r.clear(Color4F(0, 0, 0, 1));
        V3F_C4B_T2F_Quad bg = square(0, 0, 800);
        r.drawQuads(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &bg, 1);
        V3F_C4B_T2F_Quad icon = square(x, y, 44);
        r.drawQuads(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &icon, 1);
        r.endFrame();
    }
    AutoreleasePool pool;
    Renderer r;
};

TEST_F(KeptFrame, TheNullRendererFindsUnchangedFramesAndSmallDamageInPixels) {
    r.setKeptFrame(true);
    frame(100, 100);
    EXPECT_TRUE(r.lastFrameChanged());  // the first frame is all new
    ASSERT_EQ(r.damage().size(), 1u);
    EXPECT_EQ(r.damage()[0], (PixelRect{0, 0, 240, 400}));
    frame(100, 100);
    EXPECT_FALSE(r.lastFrameChanged());
    EXPECT_EQ(r.stats().drawCalls, 1u);  // batching and counters are as without a kept frame
    // Moved by 4 points = 2 pixels: the old and new place, a pixel of margin round.
    frame(104, 100);
    ASSERT_TRUE(r.lastFrameChanged());
    ASSERT_EQ(r.damage().size(), 1u);
    EXPECT_EQ(r.damage()[0], (PixelRect{49, 49, 75, 73}));
    // A new window size redraws everything.
    frame(104, 100, 480, 800);
    ASSERT_EQ(r.damage().size(), 1u);
    EXPECT_EQ(r.damage()[0], (PixelRect{0, 0, 480, 800}));
    r.setKeptFrame(false);
    frame(104, 100, 480, 800);
    EXPECT_TRUE(r.lastFrameChanged());  // without a kept frame every frame counts as new
}

}  // namespace
// A draw's damage reaches its outermost vertex wherever it lies among the
// draw's vertices; a first vertex that is no number may lie anywhere, so it
// damages the whole screen.
TEST_F(KeptFrame, ADrawsDamageReachesEveryVertexAndAFirstNaNVertexTheWholeScreen) {
    r.setKeptFrame(true);
    auto draw = [&](float lastX, bool nanFirst) {
        r.beginFrame(Size(480, 800), 240, 400);
        r.clear(Color4F(0, 0, 0, 1));
        V3F_C4B_T2F_Quad quads[3] = {square(10, 10, 20), square(200, 600, 20),
                                     square(lastX, 300, 20)};
        if (nanFirst) quads[0].bl.x = std::numeric_limits<float>::quiet_NaN();
        r.drawQuads(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, quads, 3);
        r.endFrame();
    };
    draw(300, false);
    draw(300, false);
    EXPECT_FALSE(r.lastFrameChanged());
    // The draw's pixels before (x 5-160, y 5-310) and after (x up to 180),
    // a pixel of margin round.
    draw(340, false);
    ASSERT_EQ(r.damage().size(), 1u);
    EXPECT_EQ(r.damage()[0], (PixelRect{4, 4, 181, 311}));
    draw(340, true);
    ASSERT_EQ(r.damage().size(), 1u);
    EXPECT_EQ(r.damage()[0], (PixelRect{0, 0, 240, 400}));
}

}  // namespace eng
