#include <gtest/gtest.h>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

namespace {

TEST(Sequence, MoveCallbackHideLandsAndFiresOnTheSameFrame) {
    auto* d = eng::Director::getInstance();
    d->reset();
    d->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
    auto* scene = eng::Scene::create();
    auto* node = eng::Node::create();
    scene->addChild(node);
    d->runWithScene(scene);
    int calls = 0;
    int firedOnFrame = -1;
    node->runAction(eng::Sequence::create({eng::MoveTo::create(1.0f, eng::Vec2(100, 0)),
                                           eng::CallFunc::create([&] {
                                               ++calls;
                                               firedOnFrame = static_cast<int>(d->getTotalFrames()) + 1;
                                           }),
                                           eng::Hide::create()}));
    for (int i = 1; i <= 3; ++i) {
        d->stepFrame(0.25f);
        EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f * i);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(node->isVisible());
    }
    d->stepFrame(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(firedOnFrame, 4);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    d->reset();
}

}  // namespace
