#include "hosts/headless/HeadlessHost.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"

namespace eng {

HeadlessHost::HeadlessHost(const HeadlessOptions& options)
    : _options(options), _frameSize(options.frameSize) {
    Platform::setCurrent(this);
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(_frameSize);
    director->setDesignResolutionSize(options.designSize.width, options.designSize.height,
                                      ResolutionPolicy::EXACT_FIT);
    // The director refuses sizes that are not positive; report what it uses.
    _frameSize = director->getFrameSize();
    _previousAssetRoot = FileUtils::getInstance().getAssetRoot();
    if (!options.assetRoot.empty()) FileUtils::getInstance().setAssetRoot(options.assetRoot);
    SettingsStore::getInstance().open(createSettingsBackend());
    std::unique_ptr<AudioBackend> audio = createAudioBackend();
    _audio = dynamic_cast<RecordingAudioBackend*>(audio.get());
    AudioEngine::getInstance().setBackend(std::move(audio));
}

HeadlessHost::~HeadlessHost() {
    Director::getInstance()->reset();
    AudioEngine::getInstance().setBackend(nullptr);
    // Detach from the test's folder, which is removed after us.
    SettingsStore::getInstance().open(std::make_unique<MemorySettingsBackend>());
    FileUtils::getInstance().setAssetRoot(_previousAssetRoot);
    if (Platform::current() == this) Platform::setCurrent(nullptr);
}

std::string HeadlessHost::assetRoot() const {
    return FileUtils::getInstance().getAssetRoot();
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
    Platform::showFatalMessage(message);
    _fatalMessages.push_back(message);
}

void HeadlessHost::setFrameSize(const Size& pixels) {
    if (!(pixels.width > 0) || !(pixels.height > 0)) return;
    _frameSize = pixels;
    Director::getInstance()->setFrameSize(pixels);
}

void HeadlessHost::step(float dt) {
    Director::getInstance()->stepFrame(dt);
}

void HeadlessHost::stepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) step(dt);
}

Vec2 HeadlessHost::toWindow(const Vec2& designPoint) const {
    return Director::getInstance()->convertToUI(designPoint);
}

bool HeadlessHost::tap(const Vec2& designPoint, int id) {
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

}  // namespace eng
