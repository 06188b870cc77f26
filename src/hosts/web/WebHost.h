#pragma once
// The web host: the page's <canvas id="canvas"> showing the 480 × 800
// design area (the page keeps the canvas at 3 : 5), drawn through a WebGL 1
// context, or, when the browser's WebGL is itself a rasteriser on the
// processor (or missing), by the engine's CPU renderer with only the
// changed rectangles put on a 2D canvas (?renderer=gl or ?renderer=software
// in the page's address forces either),
// Web Audio sound, settings in localStorage, the asset tree preloaded into
// the virtual file system at /assets, and the browser's animation frames
// driving the director (a frame due after a wait, a timer's or a slow
// decoration's, is drawn by the timer that ends the wait instead).
//
// Input: the mouse's left button or the first finger of a touch is the one
// finger; Escape, a browser/remote back key and the browser's history Back
// button are the back key; the keys of keyboard play go to the screens. A
// lost WebGL context pauses the game until the browser gives it back, and
// the renderer is then made anew (textures and programs rebuild themselves). The page
// being hidden (another tab, minimised, the phone's home screen) or left
// (reload, closed tab) sends the app to the background, so it saves; shown
// again brings it back. When the app ends
// (the quit question answered yes) the frame loop stops, the application
// object is destroyed, so it saves, and the page is told. The start-up and
// shut-down order, the lifecycle, the one finger and the bridge are the host
// runner's (hosts/common/HostRunner.h).
#include <emscripten/html5.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/render/FrameDiff.h"
#include "hosts/common/HostRunner.h"

namespace web {

class WebAudioBackend;
class WebSdkHost;

class WebHost : public eng::Platform {
public:
    // CSS selector of the canvas the game draws on.
    static constexpr const char* kCanvas = "#canvas";
    // Where the build's --preload-file puts the asset tree.
    static constexpr const char* kAssetRoot = "/assets";

    WebHost();
    ~WebHost() override;

    // Makes the GL context, launches makeApp's application and hands the
    // frame loop to the browser; returns at once. False when the game could
    // not start (no WebGL, or the app refused).
    bool start(const std::function<std::unique_ptr<eng::Application>()>& makeApp);

    // --- eng::Platform
    const char* name() const override { return "web"; }
    eng::Size frameSize() const override { return _frameSize; }
    // WebGL: the browser presents the canvas when an animation frame drew
    // into it; the canvas keeps its pixels (they are the kept frame). The
    // CPU renderer: its damaged rectangles are put on the 2D canvas.
    void swapBuffers() override;
    // Puts the CPU renderer's whole picture on the 2D canvas again (its
    // pixels were lost); nothing with WebGL.
    void showWholeFrame();
    std::string assetRoot() const override { return kAssetRoot; }
    std::unique_ptr<eng::SettingsBackend> createSettingsBackend() override;
    std::unique_ptr<eng::AudioBackend> createAudioBackend() override;
    // Opens http(s) URLs in a new tab without a handle back on this page;
    // other URLs are refused.
    bool openURL(const std::string& url) override;
    void requestQuit() override { _runner.requestQuit(); }
    // The page's prefers-reduced-motion media query.
    bool prefersReducedMotion() const override;

    // The back key (the history Back button comes through here).
    void backKey();
    // Logs the message and shows it on the page in place of the game.
    void showFatalMessage(const std::string& message) override;

    // True for the URLs openURL passes on (http:// or https://, no spaces
    // or control characters).
    static bool isOpenableUrl(const std::string& url);

private:
    static void frameThunk(void* self);
    static void timeoutThunk(void* self);
    static void startAudioThunk(void* self);
    // Reads and decodes the sounds the game has asked for, once the first
    // frame is drawn (again: nothing); loadSoundsSoon() in a task of its own.
    void loadSounds();
    void loadSoundsSoon();
    void frame();
    // Leaves the animation frames for `seconds` (infinity: until input):
    // a page with nothing to change does no work at all. When the time is
    // up, timedFrame() draws the next frame.
    void sleep(double seconds);
    // Seconds to wait after a frame that began at startedMs; negative: no
    // wait, the next animation frame draws. A timer due before the lower rate's next frame is
    // waited for, and the picture of its step is held until that frame.
    double waitAfterFrame(double startedMs);
    void timedFrame();
    // Back to the animation frames at once (input came, the page was shown).
    void wake();
    void finish();
    void enterBackground();
    void enterForeground();
    void updateFrameSize();
    eng::Vec2 toFramePixels(double clientX, double clientY) const;
    void installCallbacks();
    // Makes the canvas's context: WebGL, or the 2D canvas of the CPU
    // renderer (sets _software). False when neither can be had.
    bool openCanvas();
    static EMSCRIPTEN_WEBGL_CONTEXT_HANDLE makeGLContext();
    // Puts rect (pixels, origin bottom left) of the CPU renderer's picture
    // on the 2D canvas.
    void showRect(const eng::PixelRect& rect);
    // Puts the held rectangles of the renderer's picture on the 2D canvas.
    void showHeld();

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL onResize(int type, const EmscriptenUiEvent* e, void* self);
    static EM_BOOL onContextLost(int type, const void* reserved, void* self);
    static EM_BOOL onContextRestored(int type, const void* reserved, void* self);
    static const char* onBeforeUnload(int type, const void* reserved, void* self);

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _gl = 0;
    std::unique_ptr<WebSdkHost> _sdk;
    // The sound system's backend (owned by it) while the game runs.
    WebAudioBackend* _audio = nullptr;
    eng::Size _frameSize{480, 800};
    bool _running = false;
    bool _firstFrameDrawn = false;
    bool _soundsAsked = false;  // a tap or key asked for the sounds
    bool _contextLost = false;
    bool _sleeping = false;
    long _timeout = 0;  // the pending wait's timer, 0 for none
    bool _software = false;
    bool _recheckRenderer = false;  // picked from the last visit: look again
    // The pixels of one rectangle on their way to the 2D canvas.
    std::vector<uint8_t> _rgba;
    double _lastFrameMs = 0;
    // The CPU renderer's pictures of steps between two frames of the lower
    // rate (a timer's) wait for the second, up to _holdUntilMs: the
    // rectangles they changed, and whether this step's picture waits.
    std::vector<eng::PixelRect> _held;
    double _holdUntilMs = 0;
    bool _holding = false;
    // Last: it shuts down (destroying the app) before the rest goes.
    hostkit::HostRunner _runner;
};

}  // namespace web
