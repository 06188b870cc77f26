#pragma once
// A test fixture with the headless host booted (480 × 800 design area,
// settings in memory) and an empty running scene, stepped once so the scene
// has entered. Tests add their nodes to scene() and step frames.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"

class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<eng::HeadlessHost>(options());
        _scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(_scene);
        host->step(0);
    }
    void TearDown() override { host.reset(); }

    // Override to boot with other sizes or a settings folder.
    virtual eng::HeadlessOptions options() const { return eng::HeadlessOptions(); }
    eng::Scene* scene() const { return _scene; }
    eng::Director* director() const { return eng::Director::getInstance(); }

    std::unique_ptr<eng::HeadlessHost> host;

private:
    eng::Scene* _scene = nullptr;  // held by the director
};
