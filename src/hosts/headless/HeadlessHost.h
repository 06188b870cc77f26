#pragma once
// The host for tests, benchmarks and bots: no window, no sound device, no
// real time. The test owns the frame loop and feeds it fixed dts and
// touches in design points.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/KeyDispatcher.h"
#include "engine/platform/Platform.h"
#include "hosts/common/HostRunner.h"

namespace eng {

class Application;
class RecordingAudioBackend;

// How a HeadlessHost starts.
struct HeadlessOptions {
    // Design area (the game uses 480 × 800).
    Size designSize{480, 800};
    // Pretended screen size in pixels.
    Size frameSize{480, 800};
    // Asset folder; empty keeps the one the asset reader already has.
    std::string assetRoot;
    // Folder the settings file goes in (a test's temporary folder); empty keeps settings in memory.
    std::string settingsFolder;
    // Install the recording audio backend (otherwise audio calls are silent no-ops).
    bool recordAudio = true;
};

class HeadlessHost : public Platform {
public:
    // Frame time the step helpers use by default.
    static constexpr float DEFAULT_DT = 1.0f / 60.0f;

    // Starts the engine's services through the host runner (becomes the
    // current platform, resets the director, opens the settings store,
    // installs the audio backend) and boots the director with the options'
    // design and frame sizes.
    explicit HeadlessHost(const HeadlessOptions& options = HeadlessOptions());
    // Shuts down through the runner: the launched application object first
    // (it saves), then the director, settings and audio; stops being the
    // current platform.
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // ---- Platform ----
    const char* name() const override { return "headless"; }
    Size frameSize() const override { return _frameSize; }
    // Counts presented frames.
    void swapBuffers() override { ++_presentedFrames; }
    std::string assetRoot() const override;
    // A file backend in the settings folder, or a memory backend without one.
    std::unique_ptr<SettingsBackend> createSettingsBackend() override;
    // A recording backend when recordAudio is set, else null.
    std::unique_ptr<AudioBackend> createAudioBackend() override;
    // Records url; always succeeds.
    bool openURL(const std::string& url) override;
    // Records the request.
    void requestQuit() override { _quitRequested = true; }
    // Logs the message and records it.
    void showFatalMessage(const std::string& message) override;
    // What setPrefersReducedMotion set (false at start).
    bool prefersReducedMotion() const override { return _reducedMotion; }
    // Pretends the system's reduced-motion preference.
    void setPrefersReducedMotion(bool on) { _reducedMotion = on; }

    // ---- driving the game ----
    // Launches the application object (owned from now on, destroyed first
    // when the host goes); false when it refused to start.
    bool launch(std::unique_ptr<Application> app);
    // The host's runner, for lifecycle steps as a real host sends them.
    hostkit::HostRunner& runner() { return _runner; }
    // Changes the pretended screen size (pixels) and tells the director.
    void setFrameSize(const Size& pixels);
    // One pass of a host's loop: steps one frame (the runner's frame step,
    // without a limit on dt).
    void step(float dt = DEFAULT_DT);
    // Steps n frames.
    void stepFrames(int n, float dt = DEFAULT_DT);
    // Touches go straight to the director's dispatch under the given id
    // (tests of several fingers need that), not through the runner's one finger.
    // A finger goes down at a design point and up again at once; true when claimed.
    bool tap(const Vec2& designPoint, int id = 0);
    // A finger goes down at a design point; true when claimed.
    bool touchDown(const Vec2& designPoint, int id = 0);
    // The finger moves to a design point.
    void touchMove(const Vec2& designPoint, int id = 0);
    // The finger goes up at a design point.
    void touchUp(const Vec2& designPoint, int id = 0);
    // The system cancels the finger's touch.
    void touchCancel(const Vec2& designPoint, int id = 0);
    // The back key is pressed.
    void pressBack();
    // A key is pressed (BACK is the back key); true when a screen took it.
    bool pressKey(KeyCode key, bool shift = false);

    // ---- what tests look at ----
    // URLs passed to openURL, oldest first.
    const std::vector<std::string>& openedURLs() const { return _openedURLs; }
    // True once requestQuit was called.
    bool quitRequested() const { return _quitRequested; }
    // Messages passed to showFatalMessage, oldest first.
    const std::vector<std::string>& fatalMessages() const { return _fatalMessages; }
    // The recording audio backend installed at start, or null.
    RecordingAudioBackend* audio() const { return _audio; }
    // Frames presented (drawn with a renderer installed).
    int presentedFrames() const { return _presentedFrames; }
    // Path of the settings file, or empty when settings live in memory.
    std::string settingsPath() const;

private:
    Vec2 toWindow(const Vec2& designPoint) const;

    HeadlessOptions _options;
    Size _frameSize;
    std::vector<std::string> _openedURLs;
    std::vector<std::string> _fatalMessages;
    bool _quitRequested = false;
    bool _reducedMotion = false;
    int _presentedFrames = 0;
    RecordingAudioBackend* _audio = nullptr;  // owned by the audio engine
    std::string _previousAssetRoot;
    hostkit::HostRunner _runner;
};

}  // namespace eng
