#include "engine/actions/ActionEase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::Vec2;

enum class Kind { In, Out, InOut };

struct Curve {
    Kind kind;
    float rate;
    std::vector<float> expected;  // x after each quarter of a 1 s move to x = 1
};

void PrintTo(const Curve& c, std::ostream* os) {
    *os << (c.kind == Kind::In    ? "in"
            : c.kind == Kind::Out ? "out"
                                  : "in-out")
        << " rate " << c.rate;
}

class EaseTest : public HeadlessFixture, public ::testing::WithParamInterface<Curve> {};

TEST_P(EaseTest, RateShapesTheProgressOfTheWrappedMove) {
    const Curve& c = GetParam();
    auto* node = eng::Node::create();
    scene()->addChild(node);
    eng::ActionInterval* move = eng::MoveTo::create(1.0f, Vec2(1, 0));
    eng::ActionInterval* eased = nullptr;
    switch (c.kind) {
        case Kind::In:
            eased = eng::EaseIn::create(move, c.rate);
            break;
        case Kind::Out:
            eased = eng::EaseOut::create(move, c.rate);
            break;
        case Kind::InOut:
            eased = eng::EaseInOut::create(move, c.rate);
            break;
    }
    ASSERT_NE(eased, nullptr);
    EXPECT_FLOAT_EQ(eased->getDuration(), 1.0f);
    node->runAction(eased);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        host->step(0.25f);
        EXPECT_NEAR(node->getPositionX(), c.expected[i], 1e-5) << "after quarter " << i + 1;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

const float kQ = 0.25f, kH = 0.5f, k3Q = 0.75f;

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTest,
    ::testing::Values(
        // ease in: t^rate, slow start
        Curve{Kind::In, 2.0f, {kQ * kQ, kH* kH, k3Q* k3Q, 1}},
        Curve{Kind::In, 1.0f, {kQ, kH, k3Q, 1}},
        // a rate below 1 (the game's score labels use 0.1) starts fast
        Curve{Kind::In, 0.1f, {std::pow(kQ, 0.1f), std::pow(kH, 0.1f), std::pow(k3Q, 0.1f), 1}},
        // ease out: t^(1/rate), slow end
        Curve{Kind::Out, 2.0f, {std::sqrt(kQ), std::sqrt(kH), std::sqrt(k3Q), 1}},
        Curve{Kind::Out, 3.0f, {std::cbrt(kQ), std::cbrt(kH), std::cbrt(k3Q), 1}},
        // in-out: halves meet at 0.5
        Curve{Kind::InOut, 2.0f, {0.5f * 0.5f * 0.5f, 0.5f, 1 - 0.5f * 0.5f * 0.5f, 1}},
        // rate 0 (a missing rate in an action file): ease in jumps to the end,
        // ease out holds the start until the end
        Curve{Kind::In, 0.0f, {1, 1, 1, 1}}, Curve{Kind::Out, 0.0f, {0, 0, 0, 1}},
        // negative rates read as 0
        Curve{Kind::Out, -2.0f, {0, 0, 0, 1}}));

class EaseMiscTest : public HeadlessFixture {};

TEST_F(EaseMiscTest, NullInnerGivesNoActionAndReverseInvertsTheRate) {
    EXPECT_EQ(eng::EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(eng::EaseOut::create(nullptr, 2), nullptr);
    auto* in = eng::EaseIn::create(eng::MoveBy::create(1, Vec2(5, 0)), 4.0f);
    auto* back = in->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getRate(), 0.25f);
    EXPECT_EQ(eng::EaseIn::create(eng::MoveTo::create(1, Vec2(5, 0)), 2)->reverse(), nullptr);
}

TEST_F(EaseMiscTest, StoppingTheEaseStopsTheWrappedAction) {
    auto* node = eng::Node::create();
    scene()->addChild(node);
    eng::RefPtr<eng::MoveBy> move =
        eng::MoveBy::create(1, Vec2(10, 0));  // looked at after its frame
    node->runAction(eng::EaseOut::create(move, 2));
    host->step(0.25f);
    node->stopAllActions();
    EXPECT_EQ(move->getTarget(), nullptr);
    const float x = node->getPositionX();
    host->step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), x);
}

}  // namespace
