// The progress bar: range, value, percentage and no touches.
#include "gex/ProgressBar.h"

#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/scene/ProgressTimer.h"
#include "gex/Form.h"

namespace {

TEST_F(WidgetTest, ProgressBarRangeValueAndPercentage) {
    gex::ProgressBar* bar = gex::ProgressBar::createInst(frame("white.png"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->touchAble);
    EXPECT_FALSE(bar->moveAble);
    EXPECT_EQ(bar->getContentSize(), eng::Size(16, 16));
    eng::ProgressTimer* timer = bar->getProgress();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getParent(), bar);
    // Half of the 16 x 16 frame: the timer sits at the centre of the bar.
    EXPECT_EQ(timer->getPosition(), eng::Vec2(8, 8));
    EXPECT_EQ(timer->getType(), eng::ProgressTimer::Type::RADIAL);
    EXPECT_FLOAT_EQ(bar->getMaximumValue(), 1.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0.0f);

    // With a range of 0 to 10, the flag decides whether the value is clamped. Passing false stores
    // 15 as given and only the percentage is capped at 100; passing true stores 10. Then 2.5 of 10
    // gives 25 percent.
    bar->setMaximumValue(10);
    bar->setValue(15, false);
    EXPECT_FLOAT_EQ(bar->getValue(), 15.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);
    bar->setValue(15, true);
    EXPECT_FLOAT_EQ(bar->getValue(), 10.0f);
    bar->setValue(2.5f, true);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 25.0f);

    // The range never becomes empty: the limit being set wins and the other one is pushed 1 away.
    // A maximum of 0 meets the minimum of 0, which drops to -1; a minimum of 5 then passes the
    // maximum of 0, which becomes 6.
    bar->setMaximumValue(0);  // at the minimum: the minimum moves down
    EXPECT_FLOAT_EQ(bar->getMinimumValue(), -1.0f);
    bar->setMinimumValue(5);  // above the maximum: the maximum moves up
    EXPECT_FLOAT_EQ(bar->getMaximumValue(), 6.0f);

    // Switching the mode also resets the timer's geometry: a bar fills horizontally from its left
    // edge, a radial one sweeps around the centre.
    bar->setIsRadial(false);
    EXPECT_EQ(timer->getType(), eng::ProgressTimer::Type::BAR);
    EXPECT_EQ(timer->getMidpoint(), eng::Vec2(0, 0));
    EXPECT_EQ(timer->getBarChangeRate(), eng::Vec2(1, 0));
    bar->setIsRadial(true);
    EXPECT_EQ(timer->getMidpoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(timer->getBarChangeRate(), eng::Vec2(0, 0));

    EXPECT_EQ(gex::ProgressBar::createInst(nullptr), nullptr);
}

TEST_F(WidgetTest, ProgressBarNeverTakesATouch) {
    // Set before the form is created, since the form takes its size from it.
    gex::Form::_baseSize = eng::Size(480, 800);
    gex::Form* form = gex::Form::create();
    scene()->addChild(form);
    gex::ProgressBar* bar = gex::ProgressBar::createInst(frame("white.png"));
    bar->setPosition(100, 100);
    form->addChild(bar);
    host->step();
    host->touchDown(eng::Vec2(108, 108));
    // Read while the finger is still down, so an empty target means the bar was passed over rather
    // than released.
    EXPECT_EQ(form->getTouchMgr()->getTarget(), nullptr);
    host->touchUp(eng::Vec2(108, 108));
}

}  // namespace
