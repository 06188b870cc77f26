#pragma once
// The Android host: the library inside the app, driven by the activity's
// GL surface view through the natives of com.gleamdrop.app.GameNatives
// (GameNatives.cpp). Every call arrives on the view's GL thread, which is
// the engine's main thread; the activity never calls in from elsewhere.
//
// The application object is made when the surface first has a size (its
// launch step reads the screen size); a surface made again later (the GL
// context was lost while paused) only gets a new renderer. Assets are read
// through an asset source (the app package's asset manager, or a folder),
// settings live in the app's files folder, sound goes to the Java
// SoundBridge, links to the Java PlatformBridge, and the bridge's requests
// to the Java SdkBridge.
#include <memory>
#include <string>

#include "engine/platform/Platform.h"
#include "hosts/common/HostRunner.h"

namespace eng {
class AssetSource;
}

namespace android_host {

class AndroidHost : public eng::Platform {
public:
    // assets: where asset paths are read (installed while the host lives);
    // filesDir: the app's private files folder (settings go in
    // filesDir/settings); empty keeps settings in memory.
    AndroidHost(std::unique_ptr<eng::AssetSource> assets, std::string filesDir);
    // Shuts down (the app saves first) if destroy() was not called.
    ~AndroidHost() override;
    AndroidHost(const AndroidHost&) = delete;
    AndroidHost& operator=(const AndroidHost&) = delete;

    // ---- the activity's lifecycle, on the GL thread
    // A GL context is current on a new surface.
    void surfaceCreated();
    // The surface has a size in pixels; the first one launches the game.
    void surfaceChanged(int width, int height);
    // Draws a frame dt seconds after the last; what the runner did.
    hostkit::HostRunner::Frame drawFrame(double dt);
    // After a frame: seconds until the view should draw the next one. 0:
    // at the display's next refresh (something moves); the time to the next
    // timer or animation step when nothing can change before it; infinity
    // when only input, a new surface or coming back can change the picture.
    // The view sleeps meanwhile, neither drawing nor swapping.
    double nextFrameDelay();
    // A pointer event in surface pixels; action is one of the constants below.
    void touch(int action, int pointerId, float x, float y);
    void backKey();
    void pause();
    void resume();
    // The system is short of memory: textures nothing uses are let go.
    void lowMemory();
    // The activity is destroyed: the app saves and everything stops.
    void destroy();

    static constexpr int kTouchDown = 0;
    static constexpr int kTouchMove = 1;
    static constexpr int kTouchUp = 2;
    static constexpr int kTouchCancel = 3;

    // ---- eng::Platform
    const char* name() const override { return "android"; }
    eng::Size frameSize() const override { return _frameSize; }
    // The surface view swaps when the frame call returns.
    void swapBuffers() override {}
    // Assets come from the source, not from a folder of files.
    std::string assetRoot() const override { return std::string(); }
    // filesDir/settings, written atomically; in memory without a folder.
    std::unique_ptr<eng::SettingsBackend> createSettingsBackend() override;
    // Sound through the Java SoundBridge.
    std::unique_ptr<eng::AudioBackend> createAudioBackend() override;
    // Hands http(s) links to PlatformBridge.openURL; others are refused.
    bool openURL(const std::string& url) override;
    void requestQuit() override { _runner.requestQuit(); }
    // Logs the message and has PlatformBridge.showFatalMessage show it.
    void showFatalMessage(const std::string& message) override;

    bool isLaunched() const { return _runner.isLaunched(); }

private:
    std::string _filesDir;
    eng::Size _frameSize{0, 0};
    bool _contextReady = false;
    bool _startFailed = false;
    hostkit::HostRunner _runner;  // last: shuts down before the rest goes
};

}  // namespace android_host
