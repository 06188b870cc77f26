/*
 * Gives widget tests a headless host with a sprite sheet loaded into the shared frame cache, and
 * undoes both after each test, the host last.
 */
#pragma once
// Widget tests: the headless host and the small test sheet in the frame cache.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/HeadlessFixture.h"
#include "support/SheetFixture.h"

inline eng::SpriteFrame* frame(const char* name) {
    return eng::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
}

class WidgetTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            eng::test::sheetFixture().plistPath));
    }
    void TearDown() override {
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        // A sink set by a test may capture its locals, which are gone by now.
        eng::setLogSink(nullptr);
        HeadlessFixture::TearDown();
    }
};
