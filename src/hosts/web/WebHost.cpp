#include "hosts/web/WebHost.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/KeyDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/storage/SettingsStore.h"
#include "hosts/common/RgbaCopy.h"
#include "hosts/web/LocalStorageSettingsBackend.h"
#include "hosts/web/WebAudioBackend.h"
#include "hosts/web/WebJs.h"
#include "hosts/web/WebSdkHost.h"

namespace web {

namespace {
// Longest frame step handed to the game: a tab the browser throttled, or a
// confirm box that held the page, resumes instead of jumping ahead.
constexpr double kMaxStepSeconds = 0.1;
// The mouse's pointer id for the runner's one finger; browsers number
// touches from 0 up.
constexpr int64_t kMouse = -1;
// The usual display's frame, in seconds.
constexpr double kDisplayFrame = 1.0 / 60;
// When a renderer picked from the last visit is looked at again: after the
// first frame and the sounds' start, while the menu comes in.
constexpr int kRecheckAfterMs = 1500;
// When the sounds are read and decoded if no tap or key comes first (that
// starts them at once: nothing is heard before one). Decoding them all is
// some 300 ms of the processor's time on the browser's threads, right
// when a page that was reloaded quickly is loading again; none of it
// needs to come before the game is there to be played.
constexpr int kSoundsAfterMs = 1000;
// A held picture's rectangles, merged (as the renderer's damage) into at most this many.
constexpr size_t kMaxHeldRects = 16;
// A step this close to the lower rate's frame is that frame: timers fire
// a little late, never early.
constexpr double kHoldSlackMs = 1.0;
}  // namespace

WebHost::WebHost() : _runner(*this) {}

WebHost::~WebHost() {
    _runner.shutDown();
}

bool WebHost::isOpenableUrl(const std::string& url) {
    return eng::isWebLink(url);
}

bool WebHost::openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        eng::log("web: refusing to open \"%s\" (only http and https links)", url.c_str());
        return false;
    }
    return gd_open_url(url.c_str()) != 0;
}

void WebHost::showFatalMessage(const std::string& message) {
    Platform::showFatalMessage(message);
    gd_page_fatal(message.c_str());
}

std::unique_ptr<eng::SettingsBackend> WebHost::createSettingsBackend() {
    return std::make_unique<LocalStorageSettingsBackend>();
}

std::unique_ptr<eng::AudioBackend> WebHost::createAudioBackend() {
    auto audio = std::make_unique<WebAudioBackend>();
    _audio = audio.get();
    return audio;
}

void WebHost::updateFrameSize() {
    // The page sizes the canvas with CSS; its drawing buffer follows at the
    // screen's pixel density so nothing is drawn blurred.
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
    double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w == static_cast<int>(_frameSize.width) && h == static_cast<int>(_frameSize.height)) return;
    // The next frame is drawn whole on the cleared canvas and shown at once.
    _held.clear();
    _holding = false;
    _holdUntilMs = 0;
    if (_software)
        gd_canvas2d_size(w, h);  // cleared: the renderer's next frame is drawn whole
    else
        emscripten_set_canvas_element_size(kCanvas, w, h);
    _frameSize = eng::Size(static_cast<float>(w), static_cast<float>(h));
    _runner.setFrameSize(_frameSize);
}

void WebHost::swapBuffers() {
    if (!_software) return;
    const eng::Renderer* renderer = eng::Director::getInstance()->getRenderer();
    if (!renderer) return;
    if (_holding || !_held.empty()) {
        for (const eng::PixelRect& rect : renderer->damage())
            eng::addDamage(_held, rect, kMaxHeldRects);
        if (!_holding) showHeld();
        return;
    }
    for (const eng::PixelRect& rect : renderer->damage()) showRect(rect);
}

void WebHost::showHeld() {
    _holding = false;
    _holdUntilMs = 0;
    // The renderer's picture is the newest: each rectangle shows it.
    for (const eng::PixelRect& rect : _held) showRect(rect);
    _held.clear();
}

void WebHost::showWholeFrame() {
    if (!_software) return;
    _held.clear();
    const eng::Renderer* renderer = eng::Director::getInstance()->getRenderer();
    if (const eng::SoftwareFrame* frame = renderer ? renderer->softwareFrame() : nullptr)
        showRect(eng::PixelRect{0, 0, frame->width, frame->height});
}

void WebHost::showRect(const eng::PixelRect& rect) {
    const eng::Renderer* renderer = eng::Director::getInstance()->getRenderer();
    const eng::SoftwareFrame* frame = renderer ? renderer->softwareFrame() : nullptr;
    if (!frame) return;
    const hostkit::ArgbPicture picture{frame->pixels, frame->width, frame->height,
                                       frame->stridePixels};
    const eng::PixelRect put = hostkit::copyAsOpaqueRgba(picture, rect, _rgba);
    if (put.empty()) return;
    // The canvas counts rows from its top.
    gd_canvas2d_put(_rgba.data(), put.x0, frame->height - put.y1, put.x1 - put.x0, put.y1 - put.y0);
}

eng::Vec2 WebHost::toFramePixels(double clientX, double clientY) const {
    float p[2] = {0, 0};
    gd_canvas_point(clientX, clientY, p);
    return eng::Vec2(p[0], p[1]);
}

EM_BOOL WebHost::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    hostkit::HostRunner& runner = host->_runner;
    if (runner.isFingerDown() && runner.fingerId() != kMouse) return EM_FALSE;
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE || runner.isFingerDown()) host->wake();
    const eng::Vec2 at = host->toFramePixels(e->clientX, e->clientY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) return EM_FALSE;
            host->loadSoundsSoon();
            runner.pointerDown(kMouse, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            runner.pointerMove(kMouse, at);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0) return EM_FALSE;
            runner.pointerUp(kMouse, at);
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL WebHost::onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    hostkit::HostRunner& runner = host->_runner;
    host->wake();
    host->loadSoundsSoon();
    // One finger at a time, as the game expects: the runner takes the first
    // and ignores the others (and touches while the mouse is held).
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const eng::Vec2 at = host->toFramePixels(t.clientX, t.clientY);
        const int64_t id = t.identifier;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                runner.pointerDown(id, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                runner.pointerMove(id, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHCANCEL:
                runner.pointerCancel(id, at);
                break;
            default:
                runner.pointerUp(id, at);
                break;
        }
    }
    // Handled here: no scrolling or zooming of the page, and no mouse
    // events made up from the touch.
    return EM_TRUE;
}

EM_BOOL WebHost::onKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    // The browser's own shortcuts (reload, find, tabs) stay the browser's.
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    const eng::KeyCode key = eng::keyFromWebName(e->key);
    if (key == eng::KeyCode::NONE) return EM_FALSE;
    host->wake();
    host->loadSoundsSoon();
    if ((!e->repeat || eng::isRepeatingKey(key)) && host->_running)
        host->_runner.key(key, e->shiftKey);
    // Taken, so Tab does not move the page's focus and the arrows do not scroll.
    return EM_TRUE;
}

EM_BOOL WebHost::onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    host->wake();
    if (e->hidden)
        host->enterBackground();
    else
        host->enterForeground();
    return EM_FALSE;
}

EM_BOOL WebHost::onResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebHost*>(self)->wake();
    static_cast<WebHost*>(self)->updateFrameSize();
    return EM_FALSE;
}

EM_BOOL WebHost::onContextLost(int, const void*, void* self) {
    // Nothing can be drawn until the browser gives the context back: the
    // game waits where it is. Taking the event (true) asks for it back.
    static_cast<WebHost*>(self)->_contextLost = true;
    eng::log("web: the WebGL context was lost; the game waits for it");
    return EM_TRUE;
}

EM_BOOL WebHost::onContextRestored(int, const void*, void* self) {
    auto* host = static_cast<WebHost*>(self);
    if (!host->_contextLost) return EM_TRUE;
    emscripten_webgl_make_context_current(host->_gl);
    // Every GL name of the old context is gone: a new renderer, and the
    // textures and programs upload themselves again on first use.
    host->_runner.surfaceRecreated();
    host->_contextLost = false;
    host->_lastFrameMs = emscripten_get_now();
    host->wake();
    eng::log("web: the WebGL context is back; the pictures are rebuilt");
    return EM_TRUE;
}

bool WebHost::prefersReducedMotion() const {
    return EM_ASM_INT({
               return window.matchMedia &&
                              window.matchMedia('(prefers-reduced-motion: reduce)').matches
                          ? 1
                          : 0;
           }) != 0;
}

void WebHost::backKey() {
    if (!_running) return;
    wake();
    _runner.backKey();
}

const char* WebHost::onBeforeUnload(int, const void*, void* self) {
    // Browsers usually hide a page they leave, but not all do: the game
    // saves on going to the background, so leaving goes there too. Null: no
    // "leave this page?" question.
    static_cast<WebHost*>(self)->enterBackground();
    return nullptr;
}

void WebHost::installCallbacks() {
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    // Moves and the release are followed on the whole page, so a press that
    // leaves the canvas still ends where the pointer is let go.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, onContextRestored);
    gd_history_install();
    emscripten_set_beforeunload_callback(this, onBeforeUnload);
}

void WebHost::enterBackground() {
    if (_running) _runner.enterBackground();
}

void WebHost::enterForeground() {
    if (_running && _runner.enterForeground()) _lastFrameMs = emscripten_get_now();
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE WebHost::makeGLContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    // The renderer draws with WebGL 1's core alone; turning on every
    // extension the browser has costs some 20 ms of the page's start.
    attrs.enableExtensionsByDefault = EM_FALSE;
    // The canvas keeps the last picture: each frame draws only what changed.
    attrs.preserveDrawingBuffer = EM_TRUE;
    return emscripten_webgl_create_context(kCanvas, &attrs);
}

bool WebHost::openCanvas() {
    const int asked = gd_renderer_asked();  // 0: ours to pick, 1: GL, 2: software
    _software = asked == 2;
    bool hadGL = false;
    if (asked == 0 && gd_renderer_remembered() == 2) {
        // As the last visit found: no WebGL context is made only to be
        // dropped. Once the game is on the screen, the page looks again.
        eng::log(
            "web: the browser's WebGL ran on the processor last time; the game draws there itself");
        _software = true;
        _recheckRenderer = true;
    }
    if (!_software) {
        _gl = makeGLContext();
        hadGL = true;
        if (_gl <= 0) {
            if (asked == 1) {
                eng::log("web: this browser gives no WebGL context; the game cannot be drawn");
                return false;
            }
            eng::log("web: this browser gives no WebGL context; drawing on the processor");
            _software = true;
        } else if (asked == 0 && gd_gl_is_software() != 0) {
            // The browser would emulate GL on the processor and then copy
            // the whole canvas for its compositor on every frame: the
            // engine's own CPU renderer draws and hands over only what changed.
            eng::log("web: the browser's WebGL runs on the processor; the game draws there itself");
            emscripten_webgl_make_context_current(0);
            emscripten_webgl_destroy_context(_gl);
            _gl = 0;
            _software = true;
        }
    }
    if (_software && gd_canvas2d_open(hadGL ? 1 : 0) == 0) {
        eng::log("web: this browser gives no canvas to draw on; the game cannot be drawn");
        return false;
    }
    if (!_software) emscripten_webgl_make_context_current(_gl);
    if (asked == 0 && !_recheckRenderer) gd_renderer_remember(_software ? 1 : 0);
    gd_canvas_renderer(_software ? 1 : 0);
    return true;
}

bool WebHost::start(const std::function<std::unique_ptr<eng::Application>()>& makeApp) {
    if (!openCanvas()) return false;

    _sdk = std::make_unique<WebSdkHost>();
    hostkit::HostRunner::Options options;
    options.sdk = _sdk.get();
    options.deliverAnswers = [this] { _sdk->deliverAnswers(); };
    options.gles2 = !_software;
    options.software = _software;
    options.keepsFramebuffer = true;
    options.maxStep = kMaxStepSeconds;
    _runner.startServices(options);
    _frameSize = eng::Size(0, 0);
    updateFrameSize();
    installCallbacks();
    eng::log("web: %dx%d drawing buffer, assets in %s", static_cast<int>(_frameSize.width),
             static_cast<int>(_frameSize.height), kAssetRoot);

    if (!_runner.launch(makeApp())) {
        eng::log("web: the application did not start");
        return false;
    }
    _running = true;
    _lastFrameMs = emscripten_get_now();
    // 0 frames per second: the browser's animation frames set the pace.
    emscripten_set_main_loop_arg(frameThunk, this, 0, EM_FALSE);
    return true;
}

void WebHost::frameThunk(void* self) {
    static_cast<WebHost*>(self)->frame();
}

void WebHost::frame() {
    if (!_running) return;
    if (_contextLost) {
        sleep(std::numeric_limits<double>::infinity());  // until the context is back
        return;
    }
    // Followed before the step, so a resized page draws at its new size at
    // once; measured only when the page says the canvas may have changed.
    if (!_runner.isInBackground() && gd_canvas_size_changed() != 0) updateFrameSize();
    double now = emscripten_get_now();
    double dt = (now - _lastFrameMs) / 1000.0;
    _lastFrameMs = now;
    // A step before the lower rate's next frame (a timer's) keeps its
    // picture for that frame (swapBuffers).
    _holding = _software && _holdUntilMs - now > kHoldSlackMs;
    const hostkit::HostRunner::Frame done = _runner.frame(dt);
    if (done == hostkit::HostRunner::Frame::Ended) {
        finish();
        return;
    }
    if (done == hostkit::HostRunner::Frame::Drawn) {
        // What was held goes now unless the lower rate still holds: a
        // step that drew much, or input, brings the usual rate back.
        if (_holding && (!(_runner.pacedInterval() > kDisplayFrame * 1.5) ||
                         _holdUntilMs - emscripten_get_now() <= kHoldSlackMs))
            _holding = false;
        if (!_holding && !_held.empty()) showHeld();
        const double wait = waitAfterFrame(now);
        if (wait >= 0) sleep(wait);
    } else {
        sleep(std::numeric_limits<double>::infinity());  // hidden: until it is shown again
    }
    if (done != hostkit::HostRunner::Frame::Drawn ||
        !eng::Director::getInstance()->wasFramePresented())
        return;
    if (!_firstFrameDrawn) {
        // From the page's navigation start (what the browser counts
        // performance.now() from); the page says when the frame is drawn.
        _firstFrameDrawn = true;
        gd_page_first_frame(now);
        // The audio context is made in the next task, as the page comes up;
        // the sounds load a moment later, or at the first tap or key.
        emscripten_async_call([](void*) { gd_audio_open(); }, nullptr, 0);
        emscripten_async_call(startAudioThunk, this, kSoundsAfterMs);
        if (_recheckRenderer)
            emscripten_async_call([](void*) { gd_renderer_recheck(); }, nullptr, kRecheckAfterMs);
    }
}

double WebHost::waitAfterFrame(double startedMs) {
    const double endMs = emscripten_get_now();
    const double heldFor = _holding ? (_holdUntilMs - endMs) / 1000.0 : 0.0;
    const double idle = _runner.idleTime();
    if (idle > 0) {
        // Nothing can change before then; a held picture goes at its time.
        return _holding ? std::min(idle, heldFor) : idle;
    }
    // Frames keep coming. When the runner asks for fewer than the display's
    // (a small decoration moving alone), the page waits out the rest of the
    // interval and draws the next one then.
    const double paced = _runner.pacedInterval();
    if (!(paced > kDisplayFrame * 1.5)) return -1;
    const double nextMs = _holding ? _holdUntilMs : startedMs + paced * 1000.0;
    const double wait = std::max(0.0, (nextMs - endMs) / 1000.0);
    // A timer due before then gets its frame on time, and that frame's
    // picture waits for the lower rate's: the decoration is shown at its
    // rate, not once more right after (or, for a timer due within a
    // display frame, at the display's rate until it fires).
    const double timer = eng::Director::getInstance()->getScheduler()->getTimeToNextRun();
    if (timer < wait) {
        if (_software) _holdUntilMs = nextMs;
        return timer;
    }
    return wait;
}

void WebHost::sleep(double seconds) {
    if (_sleeping) return;
    _sleeping = true;
    emscripten_pause_main_loop();
    if (!std::isinf(seconds))
        _timeout = emscripten_set_timeout(timeoutThunk, std::ceil(seconds * 1000.0), this);
}

void WebHost::timeoutThunk(void* self) {
    static_cast<WebHost*>(self)->timedFrame();
}

void WebHost::timedFrame() {
    _timeout = 0;
    if (!_sleeping || !_running) return;
    // The frame the wait was for is drawn here and now, not in an animation
    // frame: asking for one makes the browser run its whole frame pipeline
    // for the page, which costs about as much again as the small picture
    // itself. Only when frames then keep coming at the display's rate do
    // the animation frames take over again.
    _sleeping = false;
    frame();
    if (!_sleeping && _running) emscripten_resume_main_loop();
}

void WebHost::startAudioThunk(void* self) {
    static_cast<WebHost*>(self)->loadSounds();
}

void WebHost::loadSounds() {
    if (_running && _audio && _firstFrameDrawn) _audio->startLoading();
}

void WebHost::loadSoundsSoon() {
    // In a task of its own: the tap or key is handled first.
    if (_soundsAsked || !_firstFrameDrawn) return;
    _soundsAsked = true;
    emscripten_async_call(startAudioThunk, this, 0);
}

void WebHost::wake() {
    // Input is answered at once: nothing waits for the lower rate.
    _holdUntilMs = 0;
    if (!_held.empty()) showHeld();
    _holding = false;
    if (!_sleeping || !_running) return;
    _sleeping = false;
    if (_timeout != 0) emscripten_clear_timeout(_timeout);
    _timeout = 0;
    emscripten_resume_main_loop();
}

void WebHost::finish() {
    _running = false;
    emscripten_cancel_main_loop();
    // The runner destroys the app first (its destructor saves) while
    // everything it may touch still exists.
    _runner.shutDown();
    _audio = nullptr;
    eng::log("web: the game has ended");
    gd_page_ended();
}

}  // namespace web

// The page's history Back button (library_gleamdrop.js) is the back key.
extern "C" EMSCRIPTEN_KEEPALIVE void gleamdrop_back_key() {
    if (auto* host = dynamic_cast<web::WebHost*>(eng::Platform::current())) host->backKey();
}

// The 2D canvas's pixels are back after the browser dropped them.
extern "C" EMSCRIPTEN_KEEPALIVE void gleamdrop_show_whole_frame() {
    if (auto* host = dynamic_cast<web::WebHost*>(eng::Platform::current())) host->showWholeFrame();
}
