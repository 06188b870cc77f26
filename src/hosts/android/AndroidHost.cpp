#include "hosts/android/AndroidHost.h"

#include <limits>

#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "hosts/android/JniAudioBackend.h"
#include "hosts/android/JniHelper.h"
#include "hosts/android/JniSdkHost.h"

namespace android_host {

namespace {
const char* const kPlatformBridgeClass = "com/gleamdrop/app/PlatformBridge";
}

AndroidHost::AndroidHost(std::unique_ptr<eng::AssetSource> assets, std::string filesDir)
    : _filesDir(std::move(filesDir)), _runner(*this) {
    eng::FileUtils::getInstance().setAssetSource(std::move(assets));
}

AndroidHost::~AndroidHost() {
    destroy();
}

void AndroidHost::surfaceCreated() {
    if (_runner.isLaunched()) {
        // A new context: everything made in the old one is gone with it.
        _runner.surfaceRecreated();
    }
    _contextReady = true;
}

void AndroidHost::surfaceChanged(int width, int height) {
    if (width <= 0 || height <= 0) return;
    _frameSize = eng::Size(static_cast<float>(width), static_cast<float>(height));
    if (_runner.isLaunched()) {
        _runner.setFrameSize(_frameSize);
        return;
    }
    if (!_contextReady || _startFailed) return;
    hostkit::HostRunner::Options options;
    options.sdk = &JniSdkHost::instance();
    // SdkBridge queues its answers to this thread itself.
    options.gles2 = true;
    // The picture is kept offscreen: a frame redraws only what changed
    // there, and small motion (a decoration, the idle hint) runs at the
    // runner's slower rates. The view swaps after every frame call, drawn
    // or not, so every frame copies the kept picture to the screen.
    options.keptFrame = true;
    options.showsEveryFrame = true;
    options.maxStep = 0.1;
    eng::log("android: %dx%d surface, starting", width, height);
    if (!_runner.start(options, std::make_unique<AppDelegate>())) {
        eng::log("android: the application did not start");
        _startFailed = true;
        _runner.shutDown();
    }
}

hostkit::HostRunner::Frame AndroidHost::drawFrame(double dt) {
    if (!_runner.isLaunched()) {
        return _startFailed ? hostkit::HostRunner::Frame::Ended : hostkit::HostRunner::Frame::Idle;
    }
    return _runner.frame(dt);
}

double AndroidHost::nextFrameDelay() {
    // Not started: the surface's first size starts the game and draws.
    if (!_runner.isLaunched()) return _startFailed ? 0 : std::numeric_limits<double>::infinity();
    const double idle = _runner.idleTime();
    return idle > 0 ? idle : _runner.frameInterval();
}

void AndroidHost::touch(int action, int pointerId, float x, float y) {
    const eng::Vec2 at(x, y);
    switch (action) {
        case kTouchDown:
            _runner.pointerDown(pointerId, at);
            break;
        case kTouchMove:
            _runner.pointerMove(pointerId, at);
            break;
        case kTouchUp:
            _runner.pointerUp(pointerId, at);
            break;
        case kTouchCancel:
            _runner.pointerCancel(pointerId, at);
            break;
        default:
            eng::log("android: unknown touch action %d", action);
            break;
    }
}

void AndroidHost::backKey() {
    _runner.backKey();
}

void AndroidHost::pause() {
    _runner.enterBackground();
}

void AndroidHost::resume() {
    _runner.enterForeground();
}

void AndroidHost::lowMemory() {
    // Only what nothing holds: sprite frames stay, since screens look them
    // up by name long after their sheet was loaded.
    eng::TextureCache::getInstance().removeUnusedTextures();
}

void AndroidHost::destroy() {
    _runner.shutDown();
    eng::FileUtils::getInstance().setAssetSource(nullptr);
}

std::unique_ptr<eng::SettingsBackend> AndroidHost::createSettingsBackend() {
    if (_filesDir.empty()) {
        eng::log("android: no files folder; settings last until the app closes");
        return std::make_unique<eng::MemorySettingsBackend>();
    }
    return std::make_unique<eng::FileSettingsBackend>(_filesDir + "/settings");
}

std::unique_ptr<eng::AudioBackend> AndroidHost::createAudioBackend() {
    return std::make_unique<JniAudioBackend>();
}

void AndroidHost::showFatalMessage(const std::string& message) {
    eng::Platform::showFatalMessage(message);
    JniHelper::StaticMethod m;
    if (!JniHelper::getStaticMethodInfo(m, kPlatformBridgeClass, "showFatalMessage",
                                        "(Ljava/lang/String;)V")) {
        return;
    }
    if (jstring text = JniHelper::newString(m.env, message)) {
        m.env->CallStaticVoidMethod(m.classID, m.methodID, text);
        m.env->DeleteLocalRef(text);
    }
    JniHelper::clearException(m.env);
    m.env->DeleteLocalRef(m.classID);
}

bool AndroidHost::openURL(const std::string& url) {
    if (!eng::isWebLink(url)) {
        eng::log("android: refusing to open \"%s\" (only http and https links)", url.c_str());
        return false;
    }
    JniHelper::StaticMethod m;
    if (!JniHelper::getStaticMethodInfo(m, kPlatformBridgeClass, "openURL",
                                        "(Ljava/lang/String;)Z")) {
        return false;
    }
    bool opened = false;
    if (jstring text = JniHelper::newString(m.env, url)) {
        opened = m.env->CallStaticBooleanMethod(m.classID, m.methodID, text) == JNI_TRUE;
        m.env->DeleteLocalRef(text);
    }
    if (JniHelper::clearException(m.env)) opened = false;
    m.env->DeleteLocalRef(m.classID);
    return opened;
}

}  // namespace android_host
