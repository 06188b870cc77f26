#pragma once
// The template of a new port, and a port itself: copy this folder to
// src/hosts/<port>/ and tests/hosts/template/ to tests/hosts/<port>/, rename
// (sed 's/TemplateHost/<Port>Host/g; s/templatehost/<port>/g;
//  s|hosts/template/|hosts/<port>/|'),
// and fill in each duty below with the port's own window, GL, sound, storage
// and event calls. It builds and runs the real game as it is (a window-less
// host with settings in memory and no sound: the program gleamdrop_template),
// so a new port starts from something that works and replaces one duty at a
// time. The folder needs no registering: the build makes every folder here
// but the shipped hosts into gleamdrop_<port>_host and, from its main.cpp, the
// program gleamdrop_<port>, and tests/hosts/<port>/ into <port>_host_tests
// (the top CMakeLists.txt says how a port adds platform packages).
//
// What every host must do, and where:
//
//  1. Be the engine's platform (eng::Platform, engine/platform/Platform.h):
//     name(), frameSize() in pixels, swapBuffers(), assetRoot(),
//     createSettingsBackend() (writes must be atomic: FileSettingsBackend does
//     write-temporary, flush, rename), createAudioBackend() (null plays
//     nothing), openURL() (only eng::isWebLink links, never through a shell),
//     requestQuit() (forward to the runner), showFatalMessage() (shows the
//     player why the game cannot start; the default only logs it). A call the
//     port cannot support logs one line and does nothing.
//  2. Make the surface and, for drawing, a GLES2 (or WebGL 1) context and
//     make it current before start(), with Options::gles2 set.
//  3. Carry the Java bridge's requests (gex::SdkHost, app/SdkBridge.h): the
//     phone's SdkBridge on Android, honest stand-ins elsewhere (a confirm box
//     that says no real payment happens and grants the pack); a port with no
//     way to ask the player declines every purchase with a message
//     (gex::NoPaymentSdkHost, what this template installs). Answers are queued and handed over
//     by Options::deliverAnswers at the next frame, never inside the request.
//  4. Start through HostRunner::start() with the application object; on
//     false, shut down and exit with an error.
//  5. Feed the runner: pointer down/move/up/cancel in frame pixels (origin
//     top left) with the port's pointer ids, the back key once per press
//     (drop auto-repeat), the surface's new size, background when the app
//     leaves the screen (minimised, hidden, paused) and foreground when it
//     returns, a lost and re-created GL context (surfaceRecreated()).
//  6. Loop: call HostRunner::frame(dt) with the seconds since the last call;
//     pace to the director's animation interval when the swap does not wait
//     for the display; on Idle sleep until an event; on Ended leave the loop.
//  7. Stop through HostRunner::shutDown() (the app saves first), then
//     destroy the context and the surface.
#include <memory>
#include <string>

#include "app/NoPaymentSdkHost.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "hosts/common/HostRunner.h"

namespace templatehost {

class TemplateHost : public eng::Platform {
public:
    // Duty 1: everything the platform reports is fixed at construction here;
    // a real port asks its window and OS.
    TemplateHost(std::string assetRoot, eng::Size frameSize);
    ~TemplateHost() override;

    // Duties 2, 4, 6 and 7: starts the app, runs `frames` passes of the loop
    // with a fixed step (a real port measures the time between passes and
    // runs until Ended), then shuts down. Returns the exit code.
    int run(std::unique_ptr<eng::Application> app, int frames, double dt);

    // ---- eng::Platform (duty 1)
    const char* name() const override { return "template"; }
    eng::Size frameSize() const override { return _frameSize; }
    void swapBuffers() override { ++_swaps; }
    std::string assetRoot() const override { return _assetRoot; }
    std::unique_ptr<eng::SettingsBackend> createSettingsBackend() override;
    std::unique_ptr<eng::AudioBackend> createAudioBackend() override;
    bool openURL(const std::string& url) override;
    void requestQuit() override { _runner.requestQuit(); }

    // Duty 5: the port's event source calls into the runner; here the caller
    // (a test) does it.
    hostkit::HostRunner& runner() { return _runner; }
    int swaps() const { return _swaps; }

private:
    std::string _assetRoot;
    eng::Size _frameSize;
    int _swaps = 0;
    gex::NoPaymentSdkHost _sdk;   // before the runner, which uninstalls it
    hostkit::HostRunner _runner;  // last: shuts down before the rest goes
};

}  // namespace templatehost
