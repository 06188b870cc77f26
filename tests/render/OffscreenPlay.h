#pragma once
// A headless run (Play: PlayFixture or one of its kin) whose running scene
// can be drawn offscreen on a 480 × 800 framebuffer, one pixel a design
// point. Without any GL on the machine the test skips and says why.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hosts/headless/OffscreenGL.h"

template <class Play>
class OffscreenPlay : public Play {
protected:
    void SetUp() override {
        Play::SetUp();
        std::string why;
        gl = eng::OffscreenGL::create(480, 800, &why);
        if (!gl) GTEST_SKIP() << why;
    }
    void TearDown() override {
        gl.reset();
        Play::TearDown();
    }

    std::unique_ptr<eng::OffscreenGL> gl;
};
