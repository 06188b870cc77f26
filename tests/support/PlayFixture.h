#pragma once
// End-to-end fixture: the real application object on the headless host,
// with the real assets, a temporary settings folder, a fixed clock that
// moves only with the frames the test steps, a fixed random seed and the
// scripted stand-in for the Java side.
//
// launch() stands for starting the app in a fresh process: every
// process-wide cache and singleton is put back to its start state first, so
// only the settings folder carries over from an earlier launch, as on a
// phone. The host launches the application object through its runner, as
// every host does; quit() destroys the host, whose runner destroys the
// application object (which saves) first.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "gex/EditorMgr.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/ScriptedSdkHost.h"

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the app as a fresh process would and steps its first frame.
    void launch();
    // Destroys the application object (it saves), then the host.
    void quit();
    // quit() then launch(): the same settings folder, everything else new.
    void relaunch();

    // Steps frames of 1/60 s until `seconds` have passed (at least one
    // frame), moving the clock along and delivering the Java side's
    // answers before each frame as the host's loop would.
    void play(float seconds);
    // One frame of dt.
    void stepFrame(float dt = eng::HeadlessHost::DEFAULT_DT);

    eng::Director* director() const { return eng::Director::getInstance(); }
    eng::Scene* scene() const { return eng::Director::getInstance()->getRunningScene(); }
    eng::RecordingAudioBackend* audio() const { return host->audio(); }

    // Every node of type T in the running scene, in drawing order.
    template <typename T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        if (scene()) collect<T>(scene(), out);
        return out;
    }
    // The last-drawn node of type T in the running scene, or null.
    template <typename T>
    T* find() const {
        std::vector<T*> all = findAll<T>();
        return all.empty() ? nullptr : all.back();
    }

    // The design point at the centre of node's box, in world coordinates.
    static eng::Vec2 centreOf(const eng::Node* node);
    // True when node and all its ancestors are visible.
    static bool isShown(const eng::Node* node);
    // The node called `name` in a screen's layout map (null when absent).
    static eng::Node* nodeIn(const std::map<std::string, gex::EditorWidget>& uiMap,
                             const std::string& name);
    // Taps the named node of a screen's layout at its on-screen centre
    // through the real touch dispatch, then steps one frame. Fails the test
    // when the node is missing or not shown.
    void press(const std::map<std::string, gex::EditorWidget>& uiMap, const std::string& name);

    // The pretended screen size of the next launch().
    eng::Size frameSize{480, 800};
    // The asset tree of the next launch() (a test's damaged copy, say).
    std::string assetRoot = GLEAMDROP_ASSET_DIR;
    // Whether the last launch() started the app. launch() fails the test
    // when it did not, unless the test expects a refusal.
    bool launched = false;
    bool expectRefusal = false;
    // The settings folder (survives relaunch()). SetUp makes a new one and
    // TearDown removes it, unless the test set reuseSettingsFolder (before
    // PlayFixture::SetUp) to run on a folder an earlier process left.
    std::string settingsFolder;
    std::string reuseSettingsFolder;
    eng::ManualClock clock;
    headless::ScriptedSdkHost sdk;
    std::unique_ptr<eng::HeadlessHost> host;
    AppDelegate* app = nullptr;  // owned by the host's runner

    // 10:00 local time on 7 March 2026: far from midnight, so a few minutes
    // of play stay on one day.
    static int64_t startMillis();
    // The local date text TimeUtil writes for the fixture's "now".
    std::string nowText() const;

private:
    template <typename T>
    static void collect(eng::Node* node, std::vector<T*>& out) {
        if (T* t = dynamic_cast<T*>(node)) out.push_back(t);
        for (eng::Node* child : node->getChildren()) collect<T>(child, out);
    }
    static void resetProcessState();
    std::unique_ptr<eng::ScopedClock> _clockGuard;
};
