#include "gex/Utils.h"

#include <climits>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"

namespace {

TEST(Str2Int, ReadsTheLeadingSignedDecimalNumber) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"3000", 3000},  {"12ab", 12},   {"-7", -7},    {"+5", 5},      {"007", 7},
        {"ab", 0},       {"", 0},        {"-", 0},      {"+", 0},       {" 5", 0},
        {"5 6", 5},      {"--1", 0},     {"1.9", 1},    {"0x10", 0},    {"-0", 0},
        {"2147483647", INT_MAX},         {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},         {"-2147483649", INT_MIN},
        {"99999999999999999999999", INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(gex::str2int(c.text), c.value) << '"' << c.text << '"';
}

TEST(Int2Str, WritesDecimalText) {
    EXPECT_EQ(gex::int2str(-7), "-7");
    EXPECT_EQ(gex::int2str(0), "0");
    EXPECT_EQ(gex::int2str(INT_MIN), "-2147483648");
    for (int n : {1, -1, 399, 1999, INT_MAX}) EXPECT_EQ(gex::str2int(gex::int2str(n)), n);
}

TEST(IsRandTrue, ChanceIsAMinusOneInB) {
    srand48(7);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_FALSE(gex::isRandTrue(1, 10));
        ASSERT_TRUE(gex::isRandTrue(101, 100));
    }
    // isRandTrue(600, 1000) is the lost-level advertisement: 599 in 1000.
    int hits = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) hits += gex::isRandTrue(600, 1000) ? 1 : 0;
    EXPECT_NEAR(hits / double(draws), 0.599, 0.01);
}

TEST(IsRandTrue, MatchesTheSharedGeneratorDrawForDraw) {
    srand48(12345);
    long expected[50];
    for (long& e : expected) e = lrand48() % 7;
    srand48(12345);
    for (long e : expected) EXPECT_EQ(gex::isRandTrue(4, 7), e < 3);
}

TEST(IsRandTrue, ZeroChanceOrEmptyRangeDrawsNothing) {
    srand48(99);
    const long first = lrand48();
    srand48(99);
    EXPECT_FALSE(gex::isRandTrue(0, 10));
    EXPECT_FALSE(gex::isRandTrue(0, 0));
    EXPECT_FALSE(gex::isRandTrue(5, 0));
    EXPECT_EQ(lrand48(), first);
}

TEST(IsRandTrue, ExtremeChancesDoNotOverflow) {
    srand48(1);
    EXPECT_FALSE(gex::isRandTrue(INT_MIN, 10));
    EXPECT_TRUE(gex::isRandTrue(INT_MAX, 10));
}

TEST(AnNodeP, PointsAtAFractionOfTheUnscaledBoxInParentSpace) {
    eng::AutoreleasePool pool;
    eng::Node* node = eng::Node::create();
    node->setPosition(100, 100);
    node->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    node->setContentSize(eng::Size(20, 10));
    node->setScale(2.0f);
    node->setRotation(30.0f);
    const struct {
        eng::Vec2 fraction;
        eng::Vec2 point;
    } cases[] = {
        {{0, 0}, {90, 95}}, {{1, 1}, {110, 105}}, {{0.5f, 0.5f}, {100, 100}}, {{1, 0}, {110, 95}}, {{-1, 2}, {70, 115}},
    };
    for (const auto& c : cases) {
        const eng::Vec2 p = gex::anNodeP(node, c.fraction);
        EXPECT_FLOAT_EQ(p.x, c.point.x) << c.fraction.x << "," << c.fraction.y;
        EXPECT_FLOAT_EQ(p.y, c.point.y) << c.fraction.x << "," << c.fraction.y;
    }
    // A parent does not change the answer: it is in the parent's space.
    eng::Node* parent = eng::Node::create();
    parent->setPosition(300, 300);
    parent->addChild(node);
    EXPECT_EQ(gex::anNodeP(node, eng::Vec2(1, 1)), eng::Vec2(110, 105));
}

TEST(AnNodeP, NullNodeGivesTheOrigin) {
    EXPECT_EQ(gex::anNodeP(nullptr, eng::Vec2(1, 1)), eng::Vec2::ZERO);
}

}  // namespace
