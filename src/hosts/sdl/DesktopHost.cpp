#include "hosts/sdl/DesktopHost.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/PicturePrefetch.h"
#include "engine/render/Renderer.h"
#include "engine/storage/SettingsStore.h"
#include "gex/Motion.h"
#include "hosts/sdl/SdlMixerAudioBackend.h"
#include "hosts/sdl/SdlSdkHost.h"

extern char** environ;

namespace desktop {

namespace {

constexpr int kDesignW = 480;
constexpr int kDesignH = 800;
// Longest frame step handed to the game: after a stall (a modal message
// box, a debugger) time resumes instead of jumping ahead.
constexpr double kMaxStep = 0.1;
// The mouse's pointer id for the runner's one finger.
constexpr int64_t kMouse = 0;
// The smallest window a remembered place may give.
constexpr float kMinWindowW = 120.0f;
constexpr float kMinWindowH = 200.0f;
// Settings-store keys of the window's place between runs (screen units).
constexpr const char* kWindowX = "windowX";
constexpr const char* kWindowY = "windowY";
constexpr const char* kWindowW = "windowWidth";
constexpr const char* kWindowH = "windowHeight";

bool isDir(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DesktopHost::DesktopHost()
    : _assetRoot(findAssetRoot()), _created(std::chrono::steady_clock::now()), _runner(*this) {
    // Until a window says otherwise, the picture fills a window of its own size.
    _letterbox = hostkit::Letterbox::fit(eng::Size(kDesignW, kDesignH), kDesignW, kDesignH);
}

DesktopHost::~DesktopHost() {
    _runner.shutDown();
}

bool DesktopHost::parseWallClock(const char* text, int64_t& seconds) {
    // Twelve digits reach past the year 30000: enough, and far from overflow.
    if (!text || !*text || std::strlen(text) > 12) return false;
    int64_t value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
    }
    seconds = value;
    return true;
}

std::string DesktopHost::findAssetRoot() {
    if (const char* env = std::getenv("GLEAMDROP_ASSETS"); env && isDir(env)) return env;
    if (char* base = SDL_GetBasePath()) {
        std::string b = base;
        SDL_free(base);
        for (const std::string& c : {b + "assets", b + "../assets"})
            if (isDir(c)) return c;
    }
#ifdef GLEAMDROP_SOURCE_ASSETS
    if (isDir(GLEAMDROP_SOURCE_ASSETS)) return GLEAMDROP_SOURCE_ASSETS;
#endif
    return "assets";
}

void DesktopHost::setOwnDefault(const char* name, const char* value) {
    if (std::getenv(name)) return;  // the user's choice wins
    setenv(name, value, 1);
    _ownDefaults.emplace_back(name);
}

std::vector<std::string> DesktopHost::childEnvironment() const {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const bool own = std::any_of(_ownDefaults.begin(), _ownDefaults.end(), [&](auto& name) {
            return entry.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!own) out.push_back(entry);
    }
    return out;
}

bool DesktopHost::isOpenableUrl(const std::string& url) {
    return eng::isWebLink(url);
}

bool DesktopHost::openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        eng::log("desktop: refusing to open \"%s\" (only http and https links)", url.c_str());
        return false;
    }
    // Started directly, never through a shell, so nothing in the URL is
    // interpreted; posix_spawnp is the fork + exec that is safe in a process
    // with threads (SDL's audio thread).
    std::string arg = url;
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    std::vector<std::string> entries = childEnvironment();
    std::vector<char*> env;
    for (std::string& e : entries) env.push_back(e.data());
    env.push_back(nullptr);
    int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, env.data());
    if (err != 0) {
        eng::log("desktop: cannot start xdg-open for %s", url.c_str());
        return false;
    }
    _children.push_back(pid);
    return true;
}

void DesktopHost::noteDrawnFrame(double at) {
    eng::Renderer* r = eng::Director::getInstance()->getRenderer();
    _drawn[_drawnCount % _drawn.size()] = DrawnFrame{at, r ? r->stats().submittedDrawCalls : 0};
    ++_drawnCount;
}

void DesktopHost::logDrawnFrames(double now) const {
    constexpr double kWindow = 10.0;
    std::vector<unsigned> calls;
    const size_t kept = std::min(_drawnCount, _drawn.size());
    for (size_t i = 0; i < kept; ++i)
        if (_drawn[i].at >= now - kWindow) calls.push_back(_drawn[i].drawCalls);
    if (calls.empty()) {
        eng::log("desktop: no frame drawn in the last %.0f s", kWindow);
        return;
    }
    std::sort(calls.begin(), calls.end());
    eng::log(
        "desktop: draw calls per drawn frame in the last %.0f s: median %u, max %u, %zu frames",
        kWindow, calls[calls.size() / 2], calls.back(), calls.size());
}

void DesktopHost::reapChildren() {
    _children.erase(std::remove_if(_children.begin(), _children.end(),
                                   [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }),
                    _children.end());
}

eng::KeyCode DesktopHost::keyFor(int sym) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return eng::KeyCode::BACK;
        case SDLK_UP:
            return eng::KeyCode::UP;
        case SDLK_DOWN:
            return eng::KeyCode::DOWN;
        case SDLK_LEFT:
            return eng::KeyCode::LEFT;
        case SDLK_RIGHT:
            return eng::KeyCode::RIGHT;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return eng::KeyCode::ENTER;
        case SDLK_SPACE:
            return eng::KeyCode::SPACE;
        case SDLK_TAB:
            return eng::KeyCode::TAB;
        default:
            // SDL's letter key codes are the lower-case characters.
            return sym >= SDLK_a && sym <= SDLK_z ? eng::letterKey(static_cast<char>(sym))
                                                  : eng::KeyCode::NONE;
    }
}

std::unique_ptr<eng::SettingsBackend> DesktopHost::createSettingsBackend() {
    std::string path = eng::desktopSettingsPath();
    if (path.empty()) {
        eng::log("desktop: no home folder for the settings; they last until the game closes");
        return std::make_unique<eng::MemorySettingsBackend>();
    }
    return std::make_unique<eng::FileSettingsBackend>(path);
}

std::unique_ptr<eng::AudioBackend> DesktopHost::createAudioBackend() {
    if (_audio) return std::move(_audio);
    return std::make_unique<SdlMixerAudioBackend>();
}

void DesktopHost::showFatalMessage(const std::string& message) {
    Platform::showFatalMessage(message);
    // Without a display there is no box to show; the log line stays.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Gleamdrop", message.c_str(), _window) != 0)
        eng::log("desktop: cannot show the message (%s)", SDL_GetError());
}

eng::Size DesktopHost::frameSize() const {
    // The picture's part of the drawable surface: the game sees a screen of
    // its own shape, whatever shape the window has.
    int w = kDesignW, h = kDesignH;
    if (_window) drawableSize(w, h);
    const hostkit::Letterbox box = hostkit::Letterbox::fit(eng::Size(kDesignW, kDesignH), w, h);
    return eng::Size(static_cast<float>(box.width), static_cast<float>(box.height));
}

eng::Vec2 DesktopHost::toDrawable(const eng::Vec2& p, const eng::Size& units,
                                  const eng::Size& pixels) {
    const float sx = units.width > 0 ? pixels.width / units.width : 1.0f;
    const float sy = units.height > 0 ? pixels.height / units.height : 1.0f;
    return eng::Vec2(p.x * sx, p.y * sy);
}

eng::Rect DesktopHost::placeWindow(const eng::Rect& r, const std::vector<eng::Rect>& displays,
                                   const eng::Size& fallback) {
    const eng::Rect first =
        displays.empty() ? eng::Rect(0, 0, fallback.width, fallback.height) : displays.front();
    auto within = [](eng::Rect w, const eng::Rect& d) {
        w.size.width = std::max(std::min(w.size.width, d.size.width), kMinWindowW);
        w.size.height = std::max(std::min(w.size.height, d.size.height), kMinWindowH);
        w.origin.x =
            std::clamp(w.origin.x, d.getMinX(), std::max(d.getMinX(), d.getMaxX() - w.size.width));
        w.origin.y =
            std::clamp(w.origin.y, d.getMinY(), std::max(d.getMinY(), d.getMaxY() - w.size.height));
        return w;
    };
    const bool sane = std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && r.size.width > 0 &&
                      r.size.height > 0 && std::isfinite(r.size.width) &&
                      std::isfinite(r.size.height);
    if (sane) {
        const eng::Vec2 corners[4] = {r.origin, eng::Vec2(r.getMaxX(), r.getMinY()),
                                      eng::Vec2(r.getMinX(), r.getMaxY()),
                                      eng::Vec2(r.getMaxX(), r.getMaxY())};
        for (const eng::Rect& d : displays)
            for (const eng::Vec2& c : corners)
                if (c.x >= d.getMinX() && c.x < d.getMaxX() && c.y >= d.getMinY() &&
                    c.y < d.getMaxY())
                    return within(r, d);
    }
    eng::Rect centred(0, 0, fallback.width, fallback.height);
    centred = within(centred, first);
    centred.origin = eng::Vec2(first.getMidX() - centred.size.width / 2,
                               first.getMidY() - centred.size.height / 2);
    return within(centred, first);
}

bool DesktopHost::isFullScreen() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void DesktopHost::toggleFullScreen() {
    if (!_window) return;
    // The desktop's own mode: no mode switch, the picture letterboxed in it.
    if (SDL_SetWindowFullscreen(_window, isFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        eng::log("desktop: cannot switch full screen: %s", SDL_GetError());
    updateFrameSize();
}

void DesktopHost::noteWindowPlace() {
    if (!_window || isFullScreen() ||
        (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(_window, &x, &y);
    SDL_GetWindowSize(_window, &w, &h);
    _windowPlace = eng::Rect(float(x), float(y), float(w), float(h));
    _placeKnown = true;
}

void DesktopHost::restoreWindowPlace() {
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    const int w = store.getInt(kWindowW, 0), h = store.getInt(kWindowH, 0);
    if (w > 0 && h > 0) {
        std::vector<eng::Rect> displays;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect b{};
            if (SDL_GetDisplayUsableBounds(i, &b) == 0 && b.w > 0 && b.h > 0)
                displays.emplace_back(float(b.x), float(b.y), float(b.w), float(b.h));
        }
        int cw = 0, ch = 0;
        SDL_GetWindowSize(_window, &cw, &ch);
        const eng::Rect place =
            placeWindow(eng::Rect(float(store.getInt(kWindowX, 0)),
                                  float(store.getInt(kWindowY, 0)), float(w), float(h)),
                        displays, eng::Size(float(cw), float(ch)));
        SDL_SetWindowSize(_window, static_cast<int>(place.size.width),
                          static_cast<int>(place.size.height));
        SDL_SetWindowPosition(_window, static_cast<int>(place.origin.x),
                              static_cast<int>(place.origin.y));
    }
    SDL_ShowWindow(_window);
    noteWindowPlace();
    updateFrameSize();
}

void DesktopHost::rememberWindowPlace() {
    noteWindowPlace();
    if (!_placeKnown) return;
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    store.setInt(kWindowX, static_cast<int>(_windowPlace.origin.x));
    store.setInt(kWindowY, static_cast<int>(_windowPlace.origin.y));
    store.setInt(kWindowW, static_cast<int>(_windowPlace.size.width));
    store.setInt(kWindowH, static_cast<int>(_windowPlace.size.height));
}

void DesktopHost::drawableSize(int& w, int& h) const {
    if (_software) {
        SDL_GetWindowSizeInPixels(_window, &w, &h);
    } else {
        SDL_GL_GetDrawableSize(_window, &w, &h);
    }
}

void DesktopHost::swapBuffers() {
    if (!_window) return;
    if (_software) {
        eng::Renderer* r = eng::Director::getInstance()->getRenderer();
        const eng::SoftwareFrame* frame = r ? r->softwareFrame() : nullptr;
        if (!frame) return;
        // The frame covers the window, bars included; damage is counted in the picture.
        _presenter.present(
            PictureView{frame->pixels, frame->width, frame->height, frame->stridePixels},
            r->damage(), r->screenOffsetX(), r->screenOffsetY());
        return;
    }
    if (_subBuffer) {
        if (eng::Renderer* r = eng::Director::getInstance()->getRenderer()) {
            const std::vector<eng::PixelRect>& damage = r->damage();
            const bool whole = damage.size() == 1 && damage[0].x0 <= 0 && damage[0].y0 <= 0 &&
                               damage[0].x1 >= _letterbox.width &&
                               damage[0].y1 >= _letterbox.height;
            if (whole) {
                // A whole new picture comes with its bars, drawn at the
                // window's size as the last resize set it.
                _shownW = _drawableW;
                _shownH = _drawableH;
                showWholeBackBuffer();
                return;
            }
            // Damage is counted in the picture; the picture sits inside its bars.
            const int ox = r->screenOffsetX(), oy = r->screenOffsetY();
            // Rectangles close together (a group of tiles) go as their box:
            // one copy costs less than a read-back or copy for each. Far
            // apart, each goes alone.
            eng::PixelRect box;
            long long pixels = 0;
            for (const eng::PixelRect& d : damage) {
                box = box.unite(d);
                pixels += d.area();
            }
            if (box.area() <= 2 * pixels) {
                _subBuffer.copy(box.x0 + ox, box.y0 + oy, box.x1 - box.x0, box.y1 - box.y0);
                return;
            }
            for (const eng::PixelRect& d : damage)
                _subBuffer.copy(d.x0 + ox, d.y0 + oy, d.x1 - d.x0, d.y1 - d.y0);
        }
        return;
    }
    SDL_GL_SwapWindow(_window);
}

void DesktopHost::showWholeBackBuffer() {
    // Only what a drawn frame filled: right after a resize the back buffer
    // still has its old size until the next frame, and the X server refuses
    // (fatally) a copy larger than it.
    if (_software) {
        _presenter.showAgain();
    } else if (_shownW > 0 && _shownH > 0) {
        _subBuffer.copy(0, 0, _shownW, _shownH);
    }
}

bool DesktopHost::makeGLContext(std::string& error) {
    _gl = SDL_GL_CreateContext(_window);
    if (!_gl) {
        error = std::string("cannot create an OpenGL ES 2 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(_window, _gl);
    _vsync = SDL_GL_SetSwapInterval(1) == 0;
    _subBuffer = SubBufferCopy::find(_window);
    return true;
}

bool DesktopHost::openWindow(std::string& error) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Mesa's software rasteriser wakes every one of its worker threads for
    // each draw; the few small rectangles this game redraws are done sooner
    // on this thread alone. Read when the context is made; a value the user
    // set wins, and GPU drivers ignore it.
    setOwnDefault("LP_NUM_THREADS", "0");
    // Xlib parses the locale's whole Compose table (thousands of lines,
    // a third of a start on a busy machine) for the window's input method.
    // The game takes no typed text, so it does without the table unless the
    // user names one.
    setOwnDefault("XCOMPOSEFILE", "/dev/null");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // The sound device opens on the backend's own thread from here on.
    _audio = std::make_unique<SdlMixerAudioBackend>();
    _software =
        resolveRendererChoice(_rendererChoice, machineRendererFacts()) == RendererChoice::Software;
    // Without GL, SDL's window surface must be the window system's own image
    // (on X11 shared memory the server reads), not a texture of a GL
    // renderer SDL would otherwise make behind it, loading the GL driver after all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // The design area, shrunk to fit the display when it is smaller (with
    // room for the title bar), never enlarged past one pixel per point.
    double scale = 1.0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        scale = std::min({1.0, (usable.h - 40) / double(kDesignH), usable.w / double(kDesignW)});
        if (scale <= 0.1) scale = 0.1;
    }
    const int w = static_cast<int>(kDesignW * scale), h = static_cast<int>(kDesignH * scale);
    auto create = [&] {
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                             (_software ? 0 : SDL_WINDOW_OPENGL);
        _window = SDL_CreateWindow("Gleamdrop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, flags);
        if (!_window) error = std::string("cannot open the window: ") + SDL_GetError();
        return _window != nullptr;
    };
    if (!create()) return false;
    if (!_software && !makeGLContext(error)) {
        // Asked for GL by name: no quiet change of renderer.
        if (_rendererChoice == RendererChoice::GL) return false;
        eng::log("desktop: %s; drawing without GL instead", error.c_str());
        error.clear();
        SDL_DestroyWindow(_window);
        _window = nullptr;
        _software = true;
        if (!create()) return false;
    }
    if (_software) _presenter = SurfacePresenter(_window);
    // The size the driver made the back buffer with (see updateFrameSize).
    drawableSize(_drawableW, _drawableH);
    return true;
}

void DesktopHost::updateFrameSize() {
    if (!_window) return;
    int w = kDesignW, h = kDesignH;
    drawableSize(w, h);
    if (_software) {
        // The CPU renderer's frame covers the whole window, bars included.
        if (eng::Renderer* r = eng::Director::getInstance()->getRenderer()) r->setWindowSize(w, h);
        _presenter.invalidate();
    }
    if (_subBuffer && (w != _drawableW || h != _drawableH)) {
        // Mesa's software driver sizes its back buffer anew only at a swap:
        // without swaps it keeps the old size, and copying the resized
        // window's rectangle from it is an X error that ends the program.
        // From the first resize on, frames are swapped whole.
        _subBuffer = SubBufferCopy();
        if (eng::Renderer* r = eng::Director::getInstance()->getRenderer())
            r->setKeptInFramebuffer(false);
        eng::log("desktop: the window changed size; frames are swapped whole from now on");
    }
    _drawableW = w;
    _drawableH = h;
    _letterbox = hostkit::Letterbox::fit(eng::Size(kDesignW, kDesignH), w, h);
    _runner.setViewport(eng::Size(float(_letterbox.width), float(_letterbox.height)), _letterbox.x,
                        _letterbox.bottomUp(h));
}

eng::Vec2 DesktopHost::toFramePixels(int x, int y) const {
    // Mouse positions are in window units; the picture wants its own pixels
    // (drawable pixels differ from window units on high-density screens,
    // and the picture sits inside its bars).
    int ww = kDesignW, wh = kDesignH, dw = kDesignW, dh = kDesignH;
    if (_window) {
        SDL_GetWindowSize(_window, &ww, &wh);
        drawableSize(dw, dh);
    }
    return _letterbox.toPicture(toDrawable(eng::Vec2(float(x), float(y)),
                                           eng::Size(float(ww), float(wh)),
                                           eng::Size(float(dw), float(dh))));
}

void DesktopHost::handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void DesktopHost::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            _runner.requestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    _runner.requestQuit();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                    _runner.enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_SHOWN:
                    _runner.enterForeground();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // Uncovered: the window shows again what the back buffer holds.
                    showWholeBackBuffer();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updateFrameSize();
                    noteWindowPlace();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    noteWindowPlace();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // A press on the bars beside the picture is not on the game.
            const eng::Vec2 p = toFramePixels(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT && p.x >= 0 && p.y >= 0 &&
                p.x < _letterbox.width && p.y < _letterbox.height)
                _runner.pointerDown(kMouse, p);
            break;
        }
        case SDL_MOUSEMOTION:
            _runner.pointerMove(kMouse, toFramePixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                _runner.pointerUp(kMouse, toFramePixels(e.button.x, e.button.y));
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
                if (!e.key.repeat) toggleFullScreen();
                break;
            }
            const eng::KeyCode key = keyFor(sym);
            if (key == eng::KeyCode::NONE) break;
            if (e.key.repeat && !eng::isRepeatingKey(key)) break;
            _runner.key(key, (e.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        }
        default:
            break;
    }
}

int DesktopHost::run(const std::function<std::unique_ptr<eng::Application>()>& makeApp) {
    // The first screen's pictures are decoded on a worker while the window
    // and the GL context are made (the slow part of a start); the launch
    // then finds them ready. The others are decoded when a screen shows them.
    std::unique_ptr<eng::Application> app = makeApp();
    if (app) eng::PicturePrefetch::getInstance().start(_assetRoot, app->startPictures());

    std::string error;
    if (!openWindow(error)) {
        eng::log("desktop: %s", error.c_str());
        eng::log("desktop: the game needs a display; try 'xvfb-run build/gleamdrop' or 'make web'");
        closeWindow();
        return 1;
    }
    _sdk = std::make_unique<SdlSdkHost>(_window);
    hostkit::HostRunner::Options options;
    options.sdk = _sdk.get();
    options.deliverAnswers = [this] { _sdk->deliverAnswers(); };
    options.gles2 = !_software;
    options.software = _software;
    options.keepsFramebuffer = static_cast<bool>(_subBuffer);
    options.maxStep = kMaxStep;
    auto msSinceStart = [this] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                         _created)
            .count();
    };
    const double windowMs = msSinceStart();
    _runner.startServices(options);
    // The store is open now: the window goes where it was last time.
    restoreWindowPlace();
    // At its size now: the launch waits for the first pictures meanwhile.
    if (_software) _presenter.prepare();
    if (_reducedMotion != Choice::Keep) gex::setMotionReduced(_reducedMotion == Choice::On);
    eng::log("desktop: %dx%d drawable, %s, vsync %s, %s, assets in %s",
             static_cast<int>(frameSize().width), static_cast<int>(frameSize().height),
             _software ? "drawn without GL" : "drawn with GL", _vsync ? "on" : "off (paced)",
             _software || _subBuffer ? "frames shown by their damage" : "frames swapped whole",
             _assetRoot.c_str());

    int code = 0;
    const bool launched = _runner.launch(std::move(app));
    eng::log("desktop: window%s %.0f ms, services and launch %.0f ms",
             _software ? "" : " and GL context", windowMs, msSinceStart() - windowMs);
    if (!launched) {
        eng::log("desktop: the application did not start");
        code = 1;
    } else {
        eng::Director* director = eng::Director::getInstance();
        const Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        const Uint64 started = last;
        const uint64_t framesBefore = director->getTotalFrames();
        Uint64 nextFrame = last;
        for (;;) {
            handleEvents();
            reapChildren();
            Uint64 now = SDL_GetPerformanceCounter();
            double dt = double(now - last) / double(freq);
            last = now;
            const hostkit::HostRunner::Frame done = _runner.frame(dt);
            if (done == hostkit::HostRunner::Frame::Ended) break;
            if (done == hostkit::HostRunner::Frame::Idle) {
                // Nothing is drawn while away; wait for the window to come back.
                SDL_WaitEvent(nullptr);
                last = nextFrame = SDL_GetPerformanceCounter();
                continue;
            }
            if (director->wasFramePresented()) {
                noteDrawnFrame(double(SDL_GetPerformanceCounter() - started) / double(freq));
                if (_frameShown && !_frameShown()) _runner.requestQuit();
            }
            if (!_firstFrameLogged && director->wasFramePresented()) {
                // Cold start: host created to first frame on screen.
                _firstFrameLogged = true;
                // What the first screen did not use is decoded again when needed.
                eng::PicturePrefetch::getInstance().dropUnclaimed();
                std::chrono::duration<double, std::milli> ms =
                    std::chrono::steady_clock::now() - _created;
                eng::log("desktop: first frame drawn %.0f ms after start", ms.count());
            }
            // Pacing: with a working vsync the swap already waited; without
            // one (or when the driver ignores it) sleep until the next
            // frame's deadline. Deadlines are absolute, so the millisecond
            // rounding of each sleep does not add up into a faster rate.
            const Uint64 interval = static_cast<Uint64>(_runner.frameInterval() * double(freq));
            const double idle = _runner.idleTime();
            if (idle > 0) {
                // Nothing can change before the next timer or animation step
                // (or ever, without input): sleep until then or until input.
                if (std::isinf(idle)) {
                    SDL_WaitEvent(nullptr);
                } else {
                    // Rounded up: waking early would only mean waking twice.
                    SDL_WaitEventTimeout(nullptr,
                                         static_cast<int>(std::min(std::ceil(idle * 1000.0), 1e9)));
                }
                nextFrame = SDL_GetPerformanceCounter();
                continue;
            }
            nextFrame += interval;
            Uint64 after = SDL_GetPerformanceCounter();
            if (after >= nextFrame + interval) {
                nextFrame = after;  // far behind (a stall): start counting afresh
                continue;
            }
            // The wait is a wait for input: the frame just shown leaves for
            // the X server right before it (SDL flushes the connection), so
            // the server runs while the game sleeps instead of taking the
            // processor from it; input that comes meanwhile is taken at once
            // and the next frame still waits for its time.
            while (after < nextFrame) {
                // Rounded up, as the idle wait: a frame early would find a
                // timer due at the deadline not yet due, and wake once more.
                const auto ms = static_cast<int>((nextFrame - after) * 1000 / freq + 1);
                if (!SDL_WaitEventTimeout(nullptr, ms)) break;
                handleEvents();
                after = SDL_GetPerformanceCounter();
            }
        }
        double seconds = double(SDL_GetPerformanceCounter() - started) / double(freq);
        uint64_t frames = director->getTotalFrames() - framesBefore;
        if (seconds > 0)
            eng::log("desktop: %llu frames in %.1f s (%.1f fps)",
                     static_cast<unsigned long long>(frames), seconds, frames / seconds);
        logDrawnFrames(seconds);
    }
    rememberWindowPlace();
    // The runner destroys the app first (its destructor saves) while the
    // window and its GL context still exist.
    _runner.shutDown();
    closeWindow();
    return code;
}

void DesktopHost::closeWindow() {
    // The copy's graphics context and the presenter's image live on the
    // window's X connection, which SDL_Quit closes: freeing them after it
    // writes into the freed connection (heap corruption at exit).
    _subBuffer = SubBufferCopy();
    _presenter = SurfacePresenter();
    if (_gl) SDL_GL_DeleteContext(_gl);
    _gl = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    _audio.reset();
    SDL_Quit();
}

}  // namespace desktop
