#include "hosts/template/TemplateHost.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace templatehost {

TemplateHost::TemplateHost(std::string assetRoot, eng::Size frameSize)
    : _assetRoot(std::move(assetRoot)), _frameSize(frameSize), _runner(*this) {}

TemplateHost::~TemplateHost() {
    _runner.shutDown();
}

std::unique_ptr<eng::SettingsBackend> TemplateHost::createSettingsBackend() {
    // A port stores a file in its app's private folder instead:
    // std::make_unique<eng::FileSettingsBackend>(folder + "/settings").
    eng::log("template: settings last until the game closes");
    return std::make_unique<eng::MemorySettingsBackend>();
}

std::unique_ptr<eng::AudioBackend> TemplateHost::createAudioBackend() {
    // A port returns its sound system's eng::AudioBackend here.
    return nullptr;
}

bool TemplateHost::openURL(const std::string& url) {
    if (!eng::isWebLink(url)) return false;
    // A port hands the link to the system's browser, without a shell.
    eng::log("template: no browser to open %s", url.c_str());
    return false;
}

int TemplateHost::run(std::unique_ptr<eng::Application> app, int frames, double dt) {
    // Duty 2 would make the surface and context current here.
    hostkit::HostRunner::Options options;
    // Duty 3: a port without a payment service keeps this bridge, which
    // declines every purchase with a message; a port with one installs its
    // own. options.gles2: duty 2.
    options.sdk = &_sdk;
    options.deliverAnswers = [this] { _sdk.deliverAnswers(); };
    if (!_runner.start(options, std::move(app))) {
        eng::log("template: the application did not start");
        _runner.shutDown();
        return 1;
    }
    for (int i = 0; i < frames; ++i) {
        // Duty 5: poll the port's events and hand them to the runner here.
        if (_runner.frame(dt) == hostkit::HostRunner::Frame::Ended) break;
        // Duty 6: pacing, or sleeping on Idle, goes here.
    }
    _runner.shutDown();
    // Duty 7: destroy the context and the surface here.
    return 0;
}

}  // namespace templatehost
