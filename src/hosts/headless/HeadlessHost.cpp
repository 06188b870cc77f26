/*
 * Runs the engine under the caller's control, with no loop of its own. Launching, stepping and
 * shutdown go through the host runner, while touches and keys go to the director singleton after
 * design points are turned into window points. What the engine asks of its platform, such as
 * opening a URL, is recorded in members to be read afterwards.
 */
#include "hosts/headless/HeadlessHost.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"

namespace eng {

HeadlessHost::HeadlessHost(const HeadlessOptions& options)
    : _options(options), _frameSize(options.frameSize), _runner(*this) {
    // Read before the services start, because assetRoot() answers with this value when the options
    // name no folder.
    _previousAssetRoot = FileUtils::getInstance().getAssetRoot();
    hostkit::HostRunner::Options run;
    // Tests step whatever dt they like; the scripted bridge is theirs to install.
    run.maxStep = 0;
    _runner.startServices(run);
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(options.designSize.width, options.designSize.height,
                                      ResolutionPolicy::EXACT_FIT);
    // The director refuses sizes that are not positive; report what it uses.
    _frameSize = director->getFrameSize();
    // The cast gives null when no backend is installed or it is of another kind, so audio() is
    // null with recordAudio off.
    _audio = dynamic_cast<RecordingAudioBackend*>(AudioEngine::getInstance().backend());
}

HeadlessHost::~HeadlessHost() {
    // Done in the body, while the members and this class's overrides are still alive for calls the
    // runner makes back into the host.
    _runner.shutDown();
}

bool HeadlessHost::launch(std::unique_ptr<Application> app) {
    return _runner.launch(std::move(app));
}

std::string HeadlessHost::assetRoot() const {
    return _options.assetRoot.empty() ? _previousAssetRoot : _options.assetRoot;
}

std::string HeadlessHost::settingsPath() const {
    if (_options.settingsFolder.empty()) return std::string();
    return _options.settingsFolder + "/settings";
}

std::unique_ptr<SettingsBackend> HeadlessHost::createSettingsBackend() {
    if (_options.settingsFolder.empty()) return std::make_unique<MemorySettingsBackend>();
    return std::make_unique<FileSettingsBackend>(settingsPath());
}

std::unique_ptr<AudioBackend> HeadlessHost::createAudioBackend() {
    if (!_options.recordAudio) return nullptr;
    return std::make_unique<RecordingAudioBackend>();
}

bool HeadlessHost::openURL(const std::string& url) {
    _openedURLs.push_back(url);
    return true;
}

void HeadlessHost::showFatalMessage(const std::string& message) {
    // The qualified name runs the base version; an unqualified call would come back here without
    // end.
    Platform::showFatalMessage(message);
    _fatalMessages.push_back(message);
}

void HeadlessHost::setFrameSize(const Size& pixels) {
    // A refused size (zero, negative or NaN) changes neither the stored copy nor the director, so
    // the two stay in agreement.
    if (!(pixels.width > 0) || !(pixels.height > 0)) return;
    _frameSize = pixels;
    Director::getInstance()->setFrameSize(pixels);
}

void HeadlessHost::step(float dt) {
    _runner.frame(dt);
}

void HeadlessHost::stepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) step(dt);
}

Vec2 HeadlessHost::toWindow(const Vec2& designPoint) const {
    return Director::getInstance()->convertToUI(designPoint);
}

bool HeadlessHost::tap(const Vec2& designPoint, int id) {
    // The finger goes up even when nothing claimed it, and the result reflects the down event
    // alone.
    bool claimed = touchDown(designPoint, id);
    touchUp(designPoint, id);
    return claimed;
}

bool HeadlessHost::touchDown(const Vec2& designPoint, int id) {
    return Director::getInstance()->dispatchTouchBegan(id, toWindow(designPoint));
}

void HeadlessHost::touchMove(const Vec2& designPoint, int id) {
    Director::getInstance()->dispatchTouchMoved(id, toWindow(designPoint));
}

void HeadlessHost::touchUp(const Vec2& designPoint, int id) {
    Director::getInstance()->dispatchTouchEnded(id, toWindow(designPoint));
}

void HeadlessHost::touchCancel(const Vec2& designPoint, int id) {
    Director::getInstance()->dispatchTouchCancelled(id, toWindow(designPoint));
}

void HeadlessHost::pressBack() {
    Director::getInstance()->dispatchBackKey();
}

bool HeadlessHost::pressKey(KeyCode key, bool shift) {
    return Director::getInstance()->dispatchKey(key, shift);
}

}  // namespace eng
