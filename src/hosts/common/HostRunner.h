#pragma once
// The part of every host that is the same on every host: the order the
// engine's services and the application object are started and stopped in,
// going to the background and coming back, the game's one finger, the back
// key, and the bridge to the Java side (or its stand-in).
//
// A host owns its window or surface, its event source and its loop; it
// hands what it learns to the runner and calls frame() once per pass of its
// loop. hosts/template/TemplateHost.h lists everything else a new host has to provide.
//
// Lives in src/hosts/ rather than in the engine because it installs the
// game's bridge (app/SdkBridge.h): the engine may not look up at the game,
// and the game sees only engine headers, never this.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
enum class KeyCode : int;
class Application;
class Platform;
class Renderer;
}  // namespace eng

namespace gex {
class SdkHost;
}

namespace hostkit {

class HostRunner {
public:
    // What start() sets up besides the services every host gets.
    struct Options {
        // The host's carrier of the Java bridge's requests, installed for as
        // long as the runner runs (not owned). Null leaves whatever bridge is
        // installed alone (tests install their own).
        gex::SdkHost* sdk = nullptr;
        // Hands the bridge's queued answers to the game; called at the start
        // of each frame(), so answers never arrive inside the request.
        std::function<void()> deliverAnswers;
        // A GL context is current: draw through a GLES2 renderer.
        bool gles2 = false;
        // Draw through the engine's CPU renderer instead (no GL context
        // needed); the host shows its softwareFrame(). Wins over gles2.
        bool software = false;
        // The renderer keeps the picture between frames and a still frame
        // draws (and presents) nothing (but see showsEveryFrame). Off: every
        // frame is drawn whole.
        bool keptFrame = true;
        // The host never swaps: its framebuffer keeps its pixels, and it
        // shows each frame by copying the renderer's damage() to the screen.
        // Otherwise the renderer keeps the picture offscreen and copies all
        // of it to the framebuffer for each frame it draws.
        bool keepsFramebuffer = false;
        // The surface shows the framebuffer after every frame(), drawn or
        // not (Android's GL view swaps after each frame call): with a kept
        // frame (offscreen), a frame that changed nothing copies the kept
        // picture to it again instead of leaving it undefined.
        bool showsEveryFrame = false;
        // Longest frame step handed to the game, in seconds: after a stall (a
        // modal box, a throttled tab, a debugger) time resumes instead of
        // jumping ahead. 0: no limit (tests step whatever they like).
        double maxStep = 0.1;
    };

    // What one frame() did.
    enum class Frame {
        Drawn,  // the director stepped (and drew, with a renderer)
        Idle,   // nothing to do: in the background or the frame loop stopped
        Ended,  // the game ended or the host was asked to quit: call shutDown()
    };

    explicit HostRunner(eng::Platform& platform);
    // Shuts down if the host did not.
    ~HostRunner();
    HostRunner(const HostRunner&) = delete;
    HostRunner& operator=(const HostRunner&) = delete;

    // ---- start and stop -----------------------------------------------------
    // Start-up, in this order: the platform becomes current, the director
    // starts afresh, the asset root, the settings store and the sound system
    // come from the platform, the bridge is installed, the renderer (with
    // options.gles2 or options.software) is attached and the director learns the frame size.
    void startServices(const Options& options);
    // Takes the application object and runs its launch step (before the
    // first frame). False when there is none or it refused;
    // the host should then shut down and exit.
    bool launch(std::unique_ptr<eng::Application> app);
    // startServices + launch.
    bool start(const Options& options, std::unique_ptr<eng::Application> app);
    // Shut-down, the reverse order: an ended director finishes its scene's
    // exit, the application object is destroyed (it saves) while everything
    // it may touch still exists, then the director, renderer, bridge, sound,
    // settings store, asset root and platform are let go. Only what the runner
    // set up is undone. Safe to call twice.
    void shutDown();

    // ---- the host's loop ---------------------------------------------------
    // One pass of a loop: delivers the bridge's answers, then steps the
    // director by dt seconds (clamped to 0..maxStep) unless the app is in the
    // background or the frame loop is stopped. After Ended the host stops
    // looping and calls shutDown().
    Frame frame(double dt);
    // Seconds the host may wait for input before the next frame(): 0 when
    // the next frame could differ (pace it by the frame interval), the time
    // to the next timer or animation otherwise, infinity when only input can
    // change anything (also in the background or with the loop stopped). A
    // host that waits calls frame() when input arrives or the time is up;
    // that frame() takes the whole wait as its step, beyond maxStep, so
    // timers see exactly the time that passed.
    double idleTime();
    // Seconds from one frame to the next while frames keep coming (idleTime()
    // is 0): the director's animation interval, or a longer one while
    // nothing but actions runs (no per-frame update), no input came in the
    // last kFullRateAfterInput seconds and all that moves is small:
    // kDecorationInterval when the last drawn frame changed at most
    // kSmallMotionShare of the picture (or nothing), kModerateInterval up
    // to kModerateMotionShare (the idle hint's group of tiles pulsing). A
    // twinkle, a wobble or a pulse looks the same at that rate and costs a
    // fraction of the drawing and the wake-ups; actions step by the time
    // that passed and the wait never passes the next timer, so animations
    // and timers keep their time.
    double frameInterval() const;
    // The lower rate alone (kDecorationInterval or kModerateInterval, never
    // below the animation interval) while one is in force, 0 while every
    // frame counts. frameInterval() is this cut short by the next timer; a
    // host that can wake at any time may step the timer's frame on time and
    // keep the lower rate's frames where they were.
    double pacedInterval() const;
    static constexpr double kDecorationInterval = 1.0 / 20;
    static constexpr double kSmallMotionShare = 1.0 / 64;
    static constexpr double kModerateInterval = 1.0 / 30;
    static constexpr double kModerateMotionShare = 1.0 / 8;
    static constexpr double kFullRateAfterInput = 0.5;
    // The host (window closed, quit asked for) wants the loop to end; the
    // next frame() says Ended.
    void requestQuit() { _quitRequested = true; }
    bool isQuitRequested() const { return _quitRequested; }
    // True from launch() until shutDown().
    bool isLaunched() const { return _app != nullptr; }
    eng::Application* application() const { return _app.get(); }

    // ---- lifecycle -----------------------------------------------------------
    // The app left the screen: a held finger is cancelled, then the app's
    // background step runs (it stops the frame loop and saves). True when
    // this changed anything: the two steps alternate and repeats are dropped.
    bool enterBackground();
    // The app is back: its foreground step runs. True when this changed anything.
    bool enterForeground();
    bool isInBackground() const { return _background; }
    // The surface changed size (pixels); the director follows.
    void setFrameSize(const eng::Size& pixels);
    // The same for a picture that does not fill its window (a letterboxing
    // host): pixels large, offsetX, offsetY pixels from the window's
    // bottom-left corner; the renderer draws it there and the bars black.
    void setViewport(const eng::Size& pixels, int offsetX, int offsetY);
    // The GL context was lost and a new one is current: the renderer is made
    // again for it (textures and programs rebuild themselves on first use).
    void surfaceRecreated();

    // ---- input ---------------------------------------------------------------
    // Pointers, in frame pixels (origin top left), under any id the host
    // likes. The game plays with one finger: the first pointer to go down
    // while none is held becomes it (touch id 0); every other pointer is
    // ignored until it lifts. Nothing goes down before launch or while in the
    // background. pointerDown is true when the pointer became the finger.
    bool pointerDown(int64_t id, const eng::Vec2& pixels);
    void pointerMove(int64_t id, const eng::Vec2& pixels);
    void pointerUp(int64_t id, const eng::Vec2& pixels);
    // The system took the pointer away (the finger's touch is cancelled).
    void pointerCancel(int64_t id, const eng::Vec2& pixels);
    bool isFingerDown() const { return _fingerDown; }
    // The id of the held finger (meaningful while isFingerDown()).
    int64_t fingerId() const { return _fingerId; }
    // The back key was pressed (once per press; the host drops auto-repeat).
    void backKey();
    // A key was pressed (BACK is the back key); the host drops auto-repeat
    // except for the keys eng::isRepeatingKey names. True when a screen took it.
    bool key(eng::KeyCode key, bool shift);

private:
    void cancelFinger();
    void makeRenderer();
    void noteInput() { _sinceInput = 0; }
    // Notes after a step whether what it drew was small.
    void noteMotion();

    eng::Platform& _platform;
    Options _options;
    std::unique_ptr<eng::Renderer> _renderer;
    int _offsetX = 0, _offsetY = 0;  // the picture's place in the window
    std::unique_ptr<eng::Application> _app;
    bool _servicesStarted = false;
    bool _sdkInstalled = false;
    std::string _previousAssetRoot;
    bool _quitRequested = false;
    bool _background = false;
    bool _fingerDown = false;
    int64_t _fingerId = 0;
    double _waitAllowance = 0;  // the wait idleTime() last offered
    // How much the last drawn frame changed (see frameInterval).
    enum class Motion { Small, Moderate, Large };
    Motion _motion = Motion::Large;
    double _sinceInput = 0;  // seconds of frames since the last input
    eng::Vec2 _lastFinger;   // frame pixels
};

}  // namespace hostkit
