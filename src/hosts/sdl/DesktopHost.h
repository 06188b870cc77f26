#pragma once
// The desktop host: an SDL2 window showing the 480 × 800 design area scaled
// to fit the display, drawn either through an OpenGL ES 2 context or by the
// engine's CPU renderer into the window's surface (no GL loaded at all; see
// RendererChoice.h for which), SDL2_mixer sound, settings in
// $XDG_DATA_HOME/gleamdrop/, and the frame loop that drives the director and
// the application delegate.
//
// Input: the left mouse button is one finger (down/move/up become touch
// began/moved/ended), Escape is the back key, and the keys of keyboard play
// (arrows, WASD, Enter, Space, Tab, letters) go to the screens. Minimising or losing focus
// sends the app to the background, coming back brings it to the foreground.
// Closing the window (or the director ending) destroys the application
// object, so it can save, before anything else is torn down. The start-up
// and shut-down order, the lifecycle, the one finger and the bridge are the
// host runner's (hosts/common/HostRunner.h); this host owns the window, the
// events and the loop's pacing.
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KeyDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "hosts/common/HostRunner.h"
#include "hosts/common/Letterbox.h"
#include "hosts/sdl/RendererChoice.h"
#include "hosts/sdl/SubBufferCopy.h"
#include "hosts/sdl/SurfacePresenter.h"

struct SDL_Window;
union SDL_Event;
typedef void* SDL_GLContext;

namespace desktop {

class SdlSdkHost;

class DesktopHost : public eng::Platform {
public:
    DesktopHost();
    ~DesktopHost() override;

    // Opens the window and runs makeApp's application until the window is
    // closed or the app ends. Returns the process exit code.
    int run(const std::function<std::unique_ptr<eng::Application>()>& makeApp);

    // Sets an environment variable the libraries read (Mesa, Xlib) unless the
    // user set it; programs the game starts (the browser) do not inherit it.
    void setOwnDefault(const char* name, const char* value);
    // The environment ("NAME=value") a program the game starts is given:
    // the process's, without what setOwnDefault set.
    std::vector<std::string> childEnvironment() const;

    // --- eng::Platform
    const char* name() const override { return "desktop"; }
    eng::Size frameSize() const override;
    void swapBuffers() override;
    std::string assetRoot() const override { return _assetRoot; }
    std::unique_ptr<eng::SettingsBackend> createSettingsBackend() override;
    std::unique_ptr<eng::AudioBackend> createAudioBackend() override;
    // Hands http(s) URLs to xdg-open, without a shell; other URLs are refused.
    bool openURL(const std::string& url) override;
    void requestQuit() override { _runner.requestQuit(); }
    // Logs the message and shows it in a message box over the game's window.
    void showFatalMessage(const std::string& message) override;

    // Where the asset tree is: $GLEAMDROP_ASSETS, else assets/ next to the
    // program or one folder up, else the source tree's (for build folders).
    static std::string findAssetRoot();
    // True for the URLs openURL passes on (http:// or https://, no spaces or
    // control characters, not starting with '-').
    static bool isOpenableUrl(const std::string& url);
    // The value of --wall-clock: whole seconds since the epoch, digits only
    // (at most 12 of them). False, and seconds untouched, for anything else.
    static bool parseWallClock(const char* text, int64_t& seconds);
    // The game's key for an SDL key code (NONE for keys the game ignores).
    static eng::KeyCode keyFor(int sdlKeycode);
    // A window position (window units, as SDL reports the mouse) as a pixel
    // of the drawable surface, which is larger on a high-density screen.
    static eng::Vec2 toDrawable(const eng::Vec2& windowPoint, const eng::Size& windowUnits,
                                const eng::Size& drawablePixels);
    // Where a remembered window (x, y, width, height in screen units) opens:
    // as it was when at least a corner of it is on one of the displays'
    // usable areas and it fits one; otherwise the fallback size centred on the
    // first display. Sizes are kept at least 120 x 200.
    static eng::Rect placeWindow(const eng::Rect& remembered,
                                 const std::vector<eng::Rect>& displays, const eng::Size& fallback);

    // The player's reduced-motion choice from the command line, stored as
    // soon as the settings store is open (Keep: leave the stored one).
    enum class Choice { Keep, On, Off };
    void setReducedMotionChoice(Choice choice) { _reducedMotion = choice; }
    // The renderer asked for (before run()); auto by default.
    void setRendererChoice(RendererChoice choice) { _rendererChoice = choice; }
    // What the window draws with once open: GL or Software.
    RendererChoice rendererInUse() const {
        return _software ? RendererChoice::Software : RendererChoice::GL;
    }
    SDL_Window* window() const { return _window; }
    // Called after each frame shown in the window (tests look at it there);
    // returning false ends the loop as closing the window would.
    void setFrameShownHook(std::function<bool()> hook) { _frameShown = std::move(hook); }

    // Switches between a window and the whole screen (F11, Alt+Enter).
    void toggleFullScreen();
    bool isFullScreen() const;
    // The picture's place in the drawable surface.
    const hostkit::Letterbox& letterbox() const { return _letterbox; }

    // Reacts to one SDL event as the frame loop does (input and lifecycle
    // to the runner). Public so tests can feed events without a window.
    void handleEvent(const SDL_Event& event);
    bool isQuitRequested() const { return _runner.isQuitRequested(); }
    bool isInBackground() const { return _runner.isInBackground(); }
    // The host's runner (tests launch an application object through it).
    hostkit::HostRunner& runner() { return _runner; }

private:
    bool openWindow(std::string& error);
    // Lets go of the window and everything on its connection, then of SDL.
    void closeWindow();
    bool makeGLContext(std::string& error);
    // The window's size in pixels (larger than in window units on a high-density screen).
    void drawableSize(int& w, int& h) const;
    void handleEvents();
    void updateFrameSize();
    void restoreWindowPlace();
    void rememberWindowPlace();
    void noteWindowPlace();
    eng::Vec2 toFramePixels(int x, int y) const;
    void reapChildren();
    void noteDrawnFrame(double at);
    void logDrawnFrames(double now) const;

    SDL_Window* _window = nullptr;
    SDL_GLContext _gl = nullptr;
    RendererChoice _rendererChoice = RendererChoice::Auto;
    bool _software = false;       // drawn by the CPU renderer, shown by _presenter
    SurfacePresenter _presenter;  // set with _software
    std::function<bool()> _frameShown;
    std::unique_ptr<SdlSdkHost> _sdk;
    // Made right after the video system, so that the sound device opens
    // while the window and its GL context are made; the services take it.
    std::unique_ptr<eng::AudioBackend> _audio;
    std::string _assetRoot;
    bool _vsync = false;
    hostkit::Letterbox _letterbox;
    eng::Rect _windowPlace;  // last place while not full screen (screen units)
    bool _placeKnown = false;
    Choice _reducedMotion = Choice::Keep;
    // Set when frames are shown by copying their damage (see SubBufferCopy.h).
    SubBufferCopy _subBuffer;
    int _drawableW = 0, _drawableH = 0;  // the surface's size at the last resize
    int _shownW = 0, _shownH = 0;        // what the last whole frame filled
    void showWholeBackBuffer();
    bool _firstFrameLogged = false;
    std::chrono::steady_clock::time_point _created;  // when the host was made
    std::vector<pid_t> _children;                    // openers still to be reaped
    std::vector<std::string> _ownDefaults;           // variables setOwnDefault set
    // GL draw calls of the last drawn frames and when (seconds since the
    // loop began), logged on the way out for comparing with other games.
    struct DrawnFrame {
        double at;
        unsigned drawCalls;
    };
    std::array<DrawnFrame, 2048> _drawn{};
    size_t _drawnCount = 0;
    // Last: it shuts down (destroying the app) before the rest goes.
    hostkit::HostRunner _runner;
};

}  // namespace desktop
