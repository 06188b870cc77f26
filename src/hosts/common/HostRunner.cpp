#include "hosts/common/HostRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/SdkBridge.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/KeyDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/render/FrameDiff.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Renderer.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"

namespace hostkit {

HostRunner::HostRunner(eng::Platform& platform) : _platform(platform) {}

HostRunner::~HostRunner() {
    shutDown();
}

void HostRunner::startServices(const Options& options) {
    _options = options;
    _servicesStarted = true;
    eng::Platform::setCurrent(&_platform);
    eng::Director* director = eng::Director::getInstance();
    // A process can outlive its first run (an Android activity is made
    // again in the same process): nothing of that run may carry over.
    director->reset();
    eng::FileUtils& files = eng::FileUtils::getInstance();
    _previousAssetRoot = files.getAssetRoot();
    files.setAssetRoot(_platform.assetRoot());
    eng::SettingsStore::getInstance().open(_platform.createSettingsBackend());
    eng::AudioEngine::getInstance().setBackend(_platform.createAudioBackend());
    if (_options.sdk) {
        gex::setSdkHost(_options.sdk);
        _sdkInstalled = true;
    }
    if (_options.gles2 || _options.software) makeRenderer();
    director->setFrameSize(_platform.frameSize());
}

bool HostRunner::launch(std::unique_ptr<eng::Application> app) {
    if (_app || !app) return false;
    _app = std::move(app);
    _background = false;
    _quitRequested = false;
    if (!_app->applicationDidFinishLaunching()) {
        _app.reset();
        return false;
    }
    return true;
}

bool HostRunner::start(const Options& options, std::unique_ptr<eng::Application> app) {
    startServices(options);
    return launch(std::move(app));
}

void HostRunner::shutDown() {
    eng::Director* director = eng::Director::getInstance();
    if (_app) {
        // A frame more lets an ended director finish its scene's exit.
        if (director->isEnded()) director->stepFrame(0);
        _app.reset();
    }
    _fingerDown = false;
    _background = false;
    if (!_servicesStarted) return;
    _servicesStarted = false;
    director->reset();
    if (_renderer) {
        eng::attachRenderer(*director, nullptr);
        _renderer.reset();
    }
    if (_sdkInstalled && gex::getSdkHost() == _options.sdk) gex::setSdkHost(nullptr);
    _sdkInstalled = false;
    eng::AudioEngine::getInstance().end();
    eng::AudioEngine::getInstance().setBackend(nullptr);
    // Nothing may write into the host's storage once it is gone (a test's
    // folder is removed right after).
    eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
    eng::FileUtils::getInstance().setAssetRoot(_previousAssetRoot);
    if (eng::Platform::current() == &_platform) eng::Platform::setCurrent(nullptr);
}

HostRunner::Frame HostRunner::frame(double dt) {
    if (_options.deliverAnswers) _options.deliverAnswers();
    eng::Director* director = eng::Director::getInstance();
    if (director->isEnded()) {
        director->stepFrame(0);  // finishes the scene's exit, once
        return Frame::Ended;
    }
    if (_quitRequested) return Frame::Ended;
    if (_background || !director->isAnimating()) return Frame::Idle;
    dt = std::max(dt, 0.0);
    if (_options.maxStep > 0) dt = std::min(dt, _options.maxStep + _waitAllowance);
    _waitAllowance = 0;
    director->stepFrame(static_cast<float>(dt));
    _sinceInput += dt;
    noteMotion();
    return Frame::Drawn;
}

void HostRunner::noteMotion() {
    eng::Director* director = eng::Director::getInstance();
    // Only a renderer that keeps its frame knows what a frame changed.
    if (!_renderer || !_options.keptFrame) {
        _motion = Motion::Large;
        return;
    }
    if (!director->wasFramePresented()) {
        // Nothing visible changed: nothing for the eye to follow either.
        _motion = Motion::Small;
        return;
    }
    const eng::Size size = director->getFrameSize();
    long long changed = 0;
    for (const eng::PixelRect& r : _renderer->damage()) changed += r.area();
    const double picture = static_cast<double>(size.width) * size.height;
    const double share = static_cast<double>(changed) / picture;
    _motion = share <= kSmallMotionShare      ? Motion::Small
              : share <= kModerateMotionShare ? Motion::Moderate
                                              : Motion::Large;
}

double HostRunner::pacedInterval() const {
    if (_motion == Motion::Large || _sinceInput < kFullRateAfterInput) return 0;
    eng::Director* director = eng::Director::getInstance();
    // A per-frame update (0 here) counts on every frame.
    if (!(director->getScheduler()->getTimeToNextRun() > 0)) return 0;
    const double rate = _motion == Motion::Small ? kDecorationInterval : kModerateInterval;
    return std::max(director->getAnimationInterval(), rate);
}

double HostRunner::frameInterval() const {
    eng::Director* director = eng::Director::getInstance();
    const double interval = director->getAnimationInterval();
    const double paced = pacedInterval();
    if (!(paced > 0)) return interval;
    // A timer is not waited past.
    const double timer = director->getScheduler()->getTimeToNextRun();
    return std::max(interval, std::min(paced, timer));
}

double HostRunner::idleTime() {
    const double never = std::numeric_limits<double>::infinity();
    eng::Director* director = eng::Director::getInstance();
    if (!_app || _quitRequested) return 0;
    if (_background) return never;
    const double wait = director->getTimeToNextFrame();
    // Input after an endless wait may come any time later; nothing was due,
    // so the usual step limit applies to it.
    _waitAllowance = std::isinf(wait) ? 0 : wait;
    return wait;
}

bool HostRunner::enterBackground() {
    if (_background || !_app) return false;
    _background = true;
    // The finger cannot stay down while the app is away.
    cancelFinger();
    _app->applicationDidEnterBackground();
    return true;
}

bool HostRunner::enterForeground() {
    if (!_background || !_app) return false;
    _background = false;
    _app->applicationWillEnterForeground();
    return true;
}

void HostRunner::setFrameSize(const eng::Size& pixels) {
    setViewport(pixels, 0, 0);
}

void HostRunner::setViewport(const eng::Size& pixels, int offsetX, int offsetY) {
    if (!(pixels.width > 0) || !(pixels.height > 0)) return;
    _offsetX = offsetX;
    _offsetY = offsetY;
    if (_renderer) _renderer->setScreenOffset(offsetX, offsetY);
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(pixels);
    director->requestFrame();  // the window changed: draw it anew
}

void HostRunner::surfaceRecreated() {
    if (!_options.gles2) return;
    eng::Director* director = eng::Director::getInstance();
    eng::attachRenderer(*director, nullptr);
    // The old renderer goes before the new one exists: what it still frees
    // are names the new context does not have yet.
    _renderer.reset();
    makeRenderer();
    director->requestFrame();  // the new surface holds no picture yet
}

void HostRunner::makeRenderer() {
    _renderer = std::make_unique<eng::Renderer>(_options.software ? eng::Renderer::Backend::Software
                                                                  : eng::Renderer::Backend::GLES2);
    // The picture is kept between frames: a still screen draws nothing, a
    // small animation redraws only the pixels it touches.
    _renderer->setKeptFrame(_options.keptFrame);
    _renderer->setKeptInFramebuffer(_options.keptFrame && _options.keepsFramebuffer);
    _renderer->setStillFramesShown(_options.showsEveryFrame);
    _renderer->setScreenOffset(_offsetX, _offsetY);
    eng::attachRenderer(*eng::Director::getInstance(), _renderer.get(), eng::Color4F(0, 0, 0, 1));
}

bool HostRunner::pointerDown(int64_t id, const eng::Vec2& pixels) {
    noteInput();
    if (_fingerDown || _background || !_app) return false;
    _fingerDown = true;
    _fingerId = id;
    _lastFinger = pixels;
    eng::Director::getInstance()->dispatchTouchBegan(0, pixels);
    return true;
}

void HostRunner::pointerMove(int64_t id, const eng::Vec2& pixels) {
    noteInput();
    if (!_fingerDown || id != _fingerId) return;
    _lastFinger = pixels;
    eng::Director::getInstance()->dispatchTouchMoved(0, pixels);
}

void HostRunner::pointerUp(int64_t id, const eng::Vec2& pixels) {
    noteInput();
    if (!_fingerDown || id != _fingerId) return;
    _fingerDown = false;
    _lastFinger = pixels;
    eng::Director::getInstance()->dispatchTouchEnded(0, pixels);
}

void HostRunner::pointerCancel(int64_t id, const eng::Vec2& pixels) {
    if (!_fingerDown || id != _fingerId) return;
    _lastFinger = pixels;
    cancelFinger();
}

void HostRunner::cancelFinger() {
    if (!_fingerDown) return;
    _fingerDown = false;
    eng::Director::getInstance()->dispatchTouchCancelled(0, _lastFinger);
}

void HostRunner::backKey() {
    noteInput();
    if (!_app || _background) return;
    eng::Director::getInstance()->dispatchBackKey();
}

bool HostRunner::key(eng::KeyCode key, bool shift) {
    noteInput();
    if (!_app || _background) return false;
    return eng::Director::getInstance()->dispatchKey(key, shift);
}

}  // namespace hostkit
