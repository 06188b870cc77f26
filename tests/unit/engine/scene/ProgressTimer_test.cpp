/*
 * Checks the triangles a ProgressTimer builds for a given percentage, by reading its vertices and
 * indices back rather than looking at pixels. Two helpers measure that mesh: one sums its area,
 * the other asks whether a point falls inside it, so the tests need not know how the fan is cut
 * up. Each test makes its own timer, sets type, midpoint or direction, then the percentage, and
 * measures. The last two also run a visit between beginFrame and endFrame, to see what reaches the
 * renderer and how a changed sprite is picked up.
 */
#include "engine/scene/ProgressTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "support/SheetFixture.h"

namespace eng {
namespace {

// Area covered by the timer's triangles, as a fraction of the sprite's box.
float coveredFraction(const ProgressTimer& t) {
    // Indices are read in threes, and an empty list gives 0. Areas are added without regard to
    // overlap, so a mesh that covered a spot twice would report too much.
    const auto& v = t.vertices();
    const auto& idx = t.indices();
    double area = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const auto &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        // Half the cross product of two edges is the signed area; fabs makes the winding order
        // irrelevant.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    Size s = t.getContentSize();
    return static_cast<float>(area / (s.width * s.height));
}

// True when point (x, y) lies inside one of the triangles.
bool covers(const ProgressTimer& t, float x, float y) {
    const auto& v = t.vertices();
    const auto& idx = t.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const auto &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        // The sign tells on which side of the line p to q the point lies; 0 means on the line.
        auto side = [&](const V3F_C4B_T2F& p, const V3F_C4B_T2F& q) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        // Mixed signs put the point outside. Requiring only that they do not mix accepts both
        // windings and counts points on an edge as inside.
        if (!(neg && pos)) return true;
    }
    return false;
}

class ProgressTimerTest : public ::testing::Test {
protected:
    // Builds a timer over a 100×100 opaque white picture, so box coordinates read directly as
    // percentages of a side.
    ProgressTimer* make() {
        std::vector<uint8_t> px(100 * 100 * 4, 255);
        Texture2D* tex = Texture2D::createWithRGBA(px.data(), px.size(), 100, 100);
        return ProgressTimer::create(Sprite::createWithTexture(tex));
    }
    // Lives as long as the fixture; the tests hold plain pointers from the create functions and
    // release nothing themselves.
    AutoreleasePool pool;
};

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock) {
    ProgressTimer* t = make();
    ASSERT_NE(t, nullptr);
    const Size box = t->getContentSize();
    // Takes fractions of the box, with y growing upwards: (0.75, 0.25) is the middle of the bottom
    // right quarter.
    auto at = [&](float fx, float fy) { return covers(*t, fx * box.width, fy * box.height); };

    struct Case {
        float percent;
        float area;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    // Each 25 percent adds one quarter of the square. The four sample points sit in the middle of
    // the quarters, well away from the sweep's edges at multiples of 90°, so rounding there cannot
    // change an answer.
    const Case cases[] = {
        {0, 0, false, false, false, false},   {25, 0.25f, true, false, false, false},
        {50, 0.5f, true, true, false, false}, {75, 0.75f, true, true, true, false},
        {100, 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        // One timer runs through all the cases, so triangles left over from the percentage before
        // would show up as too much area.
        t->setPercentage(c.percent);
        EXPECT_NEAR(coveredFraction(*t), c.area, 1e-4) << c.percent;
        EXPECT_EQ(at(0.75f, 0.75f), c.topRight) << c.percent;
        EXPECT_EQ(at(0.75f, 0.25f), c.bottomRight) << c.percent;
        EXPECT_EQ(at(0.25f, 0.25f), c.bottomLeft) << c.percent;
        EXPECT_EQ(at(0.25f, 0.75f), c.topLeft) << c.percent;
    }
}

TEST_F(ProgressTimerTest, ReversedRadialSweepsAnticlockwise) {
    ProgressTimer* t = make();
    t->setReverseDirection(true);
    t->setPercentage(25);
    EXPECT_NEAR(coveredFraction(*t), 0.25f, 1e-4);
    // A quarter turn the other way from twelve o'clock fills the top left quarter, and the top
    // right one stays empty.
    EXPECT_TRUE(covers(*t, 25, 75));
    EXPECT_FALSE(covers(*t, 75, 75));
}

TEST_F(ProgressTimerTest, AnOffCentreMidpointStillCoversThePercentageOfTheAngle) {
    ProgressTimer* t = make();
    t->setMidpoint(Vec2(0, 0));  // sweeping from the bottom-left corner
    t->setPercentage(12.5f);     // 45°: the triangle up to the top-right corner
    // 12.5 % of 360° is 45°. The triangle (0,0), (0,100), (100,100) has an area of 5000 out of
    // 10000, hence 0.5.
    EXPECT_NEAR(coveredFraction(*t), 0.5f, 1e-4);
    t->setPercentage(25);  // 90° covers the whole box
    // Seen from this corner the box spans only 90°, so a quarter of the full turn already fills
    // it.
    EXPECT_NEAR(coveredFraction(*t), 1.0f, 1e-4);
}

TEST_F(ProgressTimerTest, BarsGrowFromTheirMidpointAlongTheChangingAxis) {
    ProgressTimer* t = make();
    t->setType(ProgressTimer::Type::BAR);
    struct Case {
        Vec2 mid, rate;
        float percent;
        float x0, x1, y0, y1;
    };
    // The bar's low edge is midpoint × (full − shown). Midpoint 0.5 at 50 % gives 0.5 × (100 − 50)
    // = 25, so it runs from 25 to 75; midpoint 1 at 25 % starts at 75. An axis with rate 0 keeps
    // its full 0 to 100.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 50, 0, 50, 0, 100},      // from the left
        {{1, 0}, {1, 0}, 25, 75, 100, 0, 100},    // from the right
        {{0.5f, 0}, {1, 0}, 50, 25, 75, 0, 100},  // from the centre outwards
        {{0, 0}, {0, 1}, 30, 0, 100, 0, 30},      // from the bottom
    };
    for (const Case& c : cases) {
        t->setMidpoint(c.mid);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percent);
        const auto& v = t->vertices();
        // The checks below rely on the vertex order: 0 is the bottom left corner and 3 the top
        // right, so these two give the whole rectangle.
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(v[0].x, c.x0, 1e-3) << c.percent;
        EXPECT_NEAR(v[3].x, c.x1, 1e-3) << c.percent;
        EXPECT_NEAR(v[0].y, c.y0, 1e-3) << c.percent;
        EXPECT_NEAR(v[3].y, c.y1, 1e-3) << c.percent;
        // The texture follows the geometry (u = x / width, v from the top).
        EXPECT_NEAR(v[3].u, c.x1 / 100, 1e-4);
    }
}

TEST_F(ProgressTimerTest, PercentagesAreClampedAndNaNReadsAsNothing) {
    ProgressTimer* t = make();
    t->setPercentage(250);
    EXPECT_EQ(t->getPercentage(), 100);
    t->setPercentage(-5);
    EXPECT_EQ(t->getPercentage(), 0);
    // NaN compares false with everything, so a clamp made of plain comparisons can let it through.
    // It has to read as 0, which also leaves no triangles.
    t->setPercentage(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(t->getPercentage(), 0);
    EXPECT_TRUE(t->indices().empty());
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTimerTest, DrawSubmitsTheFanAsOneBatchWithTheSpritesTexture) {
    ProgressTimer* t = make();
    t->setPercentage(60);
    Renderer r;
    // The batches are read only after endFrame, once the visit has handed in its triangles.
    r.beginFrame(Size(480, 800), 480, 800);
    t->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].texture, t->getSprite()->getTexture());
    // Equal index counts show that the whole mesh went into that batch and nothing was added to
    // it.
    EXPECT_EQ(r.batches()[0].indexCount, t->indices().size());
}

TEST_F(ProgressTimerTest, FollowsTheSpriteWhenItShowsSomethingElse) {
    ProgressTimer* t = make();
    t->setPercentage(100);
    std::vector<uint8_t> px(40 * 20 * 4, 255);
    Texture2D* wide = Texture2D::createWithRGBA(px.data(), px.size(), 40, 20);
    // The sprite is changed behind the timer's back: no percentage is set afterwards, so the visit
    // below is what must bring size and triangles up to date.
    t->getSprite()->setTexture(wide);
    t->getSprite()->setTextureRect(Rect(0, 0, 40, 20));
    t->setPosition(100, 100);
    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    t->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    // A 40×20 box centred on (100, 100) starts at (100 − 20, 100 − 10) = (80, 90).
    EXPECT_EQ(t->getContentSize(), Size(40, 20));
    // Still centred on its position with the new size.
    EXPECT_EQ(t->getBoundingBox(), Rect(80, 90, 40, 20));
    EXPECT_NEAR(coveredFraction(*t), 1.0f, 1e-4);
}

}  // namespace
}  // namespace eng
