/*
 * Runs the application on a headless host with a clock, random seed and SDK host that the test
 * controls. SetUp puts the clock and SDK host in place before launch, and TearDown quits the
 * application before taking them away, so it has both for its whole life. launch, play and press
 * all step frames through stepFrame, which delivers SDK answers, moves the clock and then steps
 * the host.
 */
#include "support/PlayFixture.h"

#include <stdlib.h>

#include <ctime>
#include <filesystem>

#include "app/SdkBridge.h"
#include "data/GAMEDATA.h"
#include "data/TimeUtil.h"

int64_t PlayFixture::startMillis() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    // tm counts months from 0, so 2 is March.
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 10;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

std::string PlayFixture::nowText() const {
    TimeUtil now;
    now.setCurTime();
    return now.getTime();
}

void PlayFixture::SetUp() {
    if (reuseSettingsFolder.empty()) {
        char tmpl[] = "/tmp/gleamdrop-play-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        settingsFolder = tmpl;
    } else {
        settingsFolder = reuseSettingsFolder;
    }
    clock.setMillis(startMillis());
    _clockGuard = std::make_unique<eng::ScopedClock>(clock);
    gex::setSdkHost(&sdk);
    launch();
}

void PlayFixture::TearDown() {
    // The application saves while it is destroyed, so this comes before the settings folder is
    // removed.
    quit();
    gex::setSdkHost(nullptr);
    _clockGuard.reset();
    resetProcessState();
    if (reuseSettingsFolder.empty()) std::filesystem::remove_all(settingsFolder);
}

void PlayFixture::resetProcessState() {
    AppDelegate::resetProcessState();
    srand48(20260307);
}

void PlayFixture::launch() {
    resetProcessState();
    eng::HeadlessOptions options;
    options.assetRoot = assetRoot;
    options.settingsFolder = settingsFolder;
    options.frameSize = frameSize;
    host = std::make_unique<eng::HeadlessHost>(options);
    auto delegate = std::make_unique<AppDelegate>();
    // Taken before the move below, which leaves delegate empty.
    app = delegate.get();
    launched = host->launch(std::move(delegate));
    if (!launched) app = nullptr;  // the runner has let it go
    if (!expectRefusal) {
        ASSERT_TRUE(launched);
    }
    stepFrame(0);
}

void PlayFixture::quit() {
    // The host's runner destroys the application object (it saves) first.
    app = nullptr;
    host.reset();
}

void PlayFixture::relaunch() {
    quit();
    launch();
}

void PlayFixture::stepFrame(float dt) {
    sdk.deliverAnswers();
    clock.advanceSeconds(dt);
    host->step(dt);
}

void PlayFixture::play(float seconds) {
    const float dt = eng::HeadlessHost::DEFAULT_DT;
    // Adding 0.5 rounds to the nearest frame: one second at 1/60 s gives about 60.5, cut to 60,
    // where a quotient just under 60 would otherwise lose a frame.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    if (frames < 1) frames = 1;
    for (int i = 0; i < frames; ++i) stepFrame(dt);
}

eng::Vec2 PlayFixture::centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

// Climbs to the root and stops at the first hidden node. A null node counts as shown, so press
// checks for null first.
bool PlayFixture::isShown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

eng::Node* PlayFixture::nodeIn(const std::map<std::string, gex::EditorWidget>& uiMap,
                               const std::string& name) {
    auto it = uiMap.find(name);
    return it == uiMap.end() ? nullptr : it->second.node;
}

void PlayFixture::press(const std::map<std::string, gex::EditorWidget>& uiMap,
                        const std::string& name) {
    eng::Node* node = nodeIn(uiMap, name);
    ASSERT_NE(node, nullptr) << name << " is not in the layout";
    ASSERT_TRUE(isShown(node)) << name << " is not shown";
    host->tap(centreOf(node));
    stepFrame();
}
