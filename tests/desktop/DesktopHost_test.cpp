/*
 * Checks the SDL desktop host without opening a window. The link filter, clock parser, key map,
 * pixel scaling and window placement are static calls tested with fixed inputs, while the
 * environment tests change the process's own variables and unset them at the end. The event tests
 * put a recording layer in a running scene and a recording application in the host's runner, then
 * pass hand-built SDL events to handleEvent. Both recorders append to one shared log, so a test
 * can assert what arrived and in what order.
 */
#include "hosts/sdl/DesktopHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/SheetFixture.h"

// The process environment as POSIX exposes it, an array ended by a null pointer; the child
// environment is measured against it.
extern char** environ;

namespace {

TEST(DesktopHost, OnlyPlainWebLinksAreHandedToTheOpener) {
    struct Case {
        const char* url;
        bool ok;
    };
    // An accepted prefix is not enough: the newline case starts as a good link and is refused for
    // a later character. The scheme is matched in lower case only, so HTTPS in capitals is refused
    // too.
    const Case cases[] = {
        {"https://example.org/gleamdrop", true},
        {"http://example.org/a?b=c&d=e", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-h", false},  // would read as an option
        {"--help https://example.org", false},
        {"https://example.org/ ; rm -rf ~", false},  // spaces never reach the opener
        {"https://example.org/\nsecond", false},
        {"HTTPS://example.org", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop::DesktopHost::isOpenableUrl(c.url), c.ok) << c.url;
}

TEST(DesktopHost, AWallClockIsWholeSecondsInDigitsOnly) {
    struct Case {
        const char* text;
        bool ok;
        int64_t seconds;
    };
    // Twelve digits is the longest accepted text, and signs, spaces, points and letters are
    // refused anywhere, even where strtoll would skip or stop at them.
    const Case cases[] = {
        {"1798113600", true, 1798113600},
        {"0", true, 0},
        {"999999999999", true, 999999999999},
        {"1000000000000", false, 0},  // 13 digits
        {"", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {"12x", false, 0},
        {"1.5", false, 0},
        {" 5", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no accepted text can produce, so the second check shows that a
        // refused text leaves the output unwritten.
        int64_t seconds = -1;
        EXPECT_EQ(desktop::DesktopHost::parseWallClock(c.text, seconds), c.ok) << c.text;
        EXPECT_EQ(seconds, c.ok ? c.seconds : -1) << c.text;
    }
    int64_t untouched = 7;
    EXPECT_FALSE(desktop::DesktopHost::parseWallClock(nullptr, untouched));
    EXPECT_EQ(untouched, 7);
}

// The defaults the game sets for its libraries (no Compose table, one
// rasteriser thread) are its own: the user's value wins, and the browser the
// game opens gets the user's environment without them.
TEST(DesktopHost, OwnEnvironmentDefaultsGiveWayToTheUserAndStayOutOfChildren) {
    // One variable exists before the host sets its defaults and the other does not; this order is
    // what separates a user's value from the host's own.
    setenv("GLEAMDROP_TEST_USERS", "mine", 1);
    unsetenv("GLEAMDROP_TEST_OWN");
    desktop::DesktopHost host;
    host.setOwnDefault("GLEAMDROP_TEST_USERS", "game's");
    host.setOwnDefault("GLEAMDROP_TEST_OWN", "game's");
    EXPECT_STREQ(std::getenv("GLEAMDROP_TEST_USERS"), "mine");
    EXPECT_STREQ(std::getenv("GLEAMDROP_TEST_OWN"), "game's");
    const std::vector<std::string> child = host.childEnvironment();
    auto has = [&](const std::string& entry) {
        return std::find(child.begin(), child.end(), entry) != child.end();
    };
    EXPECT_TRUE(has("GLEAMDROP_TEST_USERS=mine"));
    EXPECT_FALSE(has("GLEAMDROP_TEST_OWN=game's"));
    EXPECT_TRUE(has(std::string("PATH=") + std::getenv("PATH")));
    // Counted while both test variables are still set. The child list must be exactly one shorter:
    // the host's own default is dropped and everything else is passed on.
    size_t entries = 0;
    for (char** e = environ; *e; ++e) ++entries;
    EXPECT_EQ(child.size(), entries - 1);
    unsetenv("GLEAMDROP_TEST_USERS");
    unsetenv("GLEAMDROP_TEST_OWN");
}

TEST(DesktopHost, AssetFolderFromTheEnvironmentWinsWhenItExists) {
    std::string dir = eng::test::makeTempDir("assets");
    setenv("GLEAMDROP_ASSETS", dir.c_str(), 1);
    EXPECT_EQ(desktop::DesktopHost::findAssetRoot(), dir);
    setenv("GLEAMDROP_ASSETS", "/no/such/folder", 1);
    // What is found instead depends on the machine, so only the missing folder itself is ruled
    // out.
    EXPECT_NE(desktop::DesktopHost::findAssetRoot(), "/no/such/folder");
    unsetenv("GLEAMDROP_ASSETS");
}

}  // namespace

// ---- events, fed by hand as the frame loop would get them ----------------

#include <SDL2/SDL.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

// Records the background and foreground calls. The log is borrowed and must outlive the runner
// that owns this object.
struct Lifecycle : eng::Application {
    std::vector<std::string>* log;
    explicit Lifecycle(std::vector<std::string>* l) : log(l) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { log->push_back("background"); }
    void applicationWillEnterForeground() override { log->push_back("foreground"); }
};

struct Finger : eng::Layer {
    std::vector<std::string>* log = nullptr;
    // The log is set before touches and keys are enabled, because the handlers write through it
    // without a null check. The new layer is handed to the autorelease pool, so one must exist and
    // the caller must not delete the result.
    static Finger* make(std::vector<std::string>* l) {
        auto* f = new Finger();
        f->init();
        f->log = l;
        f->setTouchEnabled(true);
        f->setKeypadEnabled(true);
        f->autorelease();
        return f;
    }
    // Coordinates are cut to whole numbers so that log entries compare as plain text.
    void note(const char* what, eng::Touch* t) {
        eng::Vec2 p = t->getLocation();
        log->push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," +
                       std::to_string(int(p.y)));
    }
    bool onTouchBegan(eng::Touch* t, eng::Event*) override {
        note("began", t);
        return true;
    }
    void onTouchMoved(eng::Touch* t, eng::Event*) override { note("moved", t); }
    void onTouchEnded(eng::Touch* t, eng::Event*) override { note("ended", t); }
    void onTouchCancelled(eng::Touch* t, eng::Event*) override { note("cancelled", t); }
    void onKeyBackClicked() override { log->push_back("back"); }
    // Keys are logged by their enumerator's number, so expected entries are built from KeyCode
    // values rather than typed in.
    bool onKeyPressed(eng::KeyCode k, bool shift) override {
        log->push_back("key " + std::to_string(static_cast<int>(k)) + (shift ? " shift" : ""));
        return true;
    }
};

// Member order matters: members are destroyed in reverse, so the host and its Lifecycle go before
// the log they write to, and the pool goes last.
class DesktopEvents : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        d->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
        // Frame and design size are equal, so positions keep their scale and only y is flipped.
        d->setFrameSize(eng::Size(480, 800));
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(Finger::make(&log));
        d->runWithScene(scene);
        // One frame of zero time is stepped so that the scene is in place before the first event
        // arrives.
        d->stepFrame(0);
        // Launched through the host's runner, as run() does, without a window.
        ASSERT_TRUE(host.runner().launch(std::make_unique<Lifecycle>(&log)));
    }
    // Drops the scene while the log its layer points to still exists.
    void TearDown() override { eng::Director::getInstance()->reset(); }

    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        host.handleEvent(e);
    }
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the position must go into the member that matches the type;
        // motion ignores the button argument.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        host.handleEvent(e);
    }
    void key(SDL_Keycode sym, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        host.handleEvent(e);
    }

    eng::AutoreleasePool pool;
    std::vector<std::string> log;
    desktop::DesktopHost host;
};

TEST_F(DesktopEvents, TheLeftButtonIsOneFingerInDesignPointsWithYUp) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 700);
    mouse(SDL_MOUSEBUTTONDOWN, 110, 700, SDL_BUTTON_RIGHT);  // other buttons are not fingers
    mouse(SDL_MOUSEMOTION, 120, 650);
    mouse(SDL_MOUSEBUTTONUP, 130, 600);
    mouse(SDL_MOUSEMOTION, 140, 600);  // no finger down: nothing
    // With a height of 800, y 700 becomes 100, 650 becomes 150 and 600 becomes 200, while x stays
    // as given.
    EXPECT_EQ(log, (std::vector<std::string>{"began 100,100", "moved 120,150", "ended 130,200"}));
}

TEST_F(DesktopEvents, EscapeIsTheBackKeyOncePerPress) {
    key(SDLK_ESCAPE);
    key(SDLK_ESCAPE, 1);  // auto-repeat while held
    key(SDLK_F1);         // not a key of the game
    EXPECT_EQ(log, std::vector<std::string>{"back"});
}

TEST_F(DesktopEvents, PlayKeysReachTheScreensAndOnlyTheArrowsRepeat) {
    auto code = [](eng::KeyCode k) { return "key " + std::to_string(static_cast<int>(k)); };
    key(SDLK_LEFT);
    key(SDLK_LEFT, 1);
    key(SDLK_RETURN);
    key(SDLK_RETURN, 1);  // held: pressed once
    key(SDLK_KP_ENTER);
    key(SDLK_h);
    key(SDLK_TAB, 0, KMOD_LSHIFT);
    key(SDLK_SPACE);
    key(SDLK_1);
    // Nine presses leave seven entries: the held Return and the 1 key add nothing, and the second
    // ENTER comes from the keypad.
    EXPECT_EQ(log, (std::vector<std::string>{
                       code(eng::KeyCode::LEFT), code(eng::KeyCode::LEFT),
                       code(eng::KeyCode::ENTER), code(eng::KeyCode::ENTER), code(eng::KeyCode::H),
                       code(eng::KeyCode::TAB) + " shift", code(eng::KeyCode::SPACE)}));
    EXPECT_EQ(desktop::DesktopHost::keyFor(SDLK_w), eng::KeyCode::W);
    EXPECT_EQ(desktop::DesktopHost::keyFor(SDLK_z), eng::KeyCode::Z);
    EXPECT_EQ(desktop::DesktopHost::keyFor(SDLK_AC_BACK), eng::KeyCode::BACK);
}

TEST_F(DesktopEvents, LeavingAndReturningAlternateAndCancelAHeldFinger) {
    // Window y 790 is 10 in design points.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 790);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_FOCUS_LOST);  // already away: not sent again
    EXPECT_TRUE(host.isInBackground());
    mouse(SDL_MOUSEBUTTONDOWN, 10, 790);  // no touches while away
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(host.isInBackground());
    // The cancel comes before the background call, so the layer lets go of its finger before the
    // application is told it is leaving. Two leaving and two returning events give one call each.
    EXPECT_EQ(log, (std::vector<std::string>{"began 10,10", "cancelled 10,10", "background",
                                             "foreground"}));
}

TEST_F(DesktopEvents, ClosingTheWindowAsksTheLoopToEnd) {
    EXPECT_FALSE(host.isQuitRequested());
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(host.isQuitRequested());
}

}  // namespace

namespace {

TEST(DesktopWindow, HighDensityWindowUnitsBecomeDrawablePixels) {
    // The drawable is twice the window in both directions, 960 / 480 and 800 / 400, so (100, 50)
    // becomes (200, 100).
    const eng::Vec2 p = desktop::DesktopHost::toDrawable(eng::Vec2(100, 50), eng::Size(480, 400),
                                                         eng::Size(960, 800));
    EXPECT_EQ(p, eng::Vec2(200, 100));
    // A window SDL reports without size maps one to one.
    EXPECT_EQ(
        desktop::DesktopHost::toDrawable(eng::Vec2(7, 9), eng::Size(0, 0), eng::Size(960, 800)),
        eng::Vec2(7, 9));
}

TEST(DesktopWindow, ARememberedPlaceIsKeptOnlyWhereADisplayShowsIt) {
    // Two displays side by side; the second starts at x 1920, where the first ends.
    const std::vector<eng::Rect> displays = {eng::Rect(0, 0, 1920, 1040),
                                             eng::Rect(1920, 0, 1280, 1024)};
    const eng::Size fallback(480, 800);
    struct Case {
        eng::Rect remembered;
        eng::Rect opens;
    };
    // Centring on the first display gives (1920 - 480) / 2 = 720 and (1040 - 800) / 2 = 120. The
    // window at x 1800 has its corner on the first display, though 360 of its 480 units lie on the
    // second, and is pulled back to 1920 - 480 = 1440. A zero in either dimension discards the
    // whole remembered place, whereas a small but real size keeps its origin and grows to 120 by
    // 200.
    const Case cases[] = {
        {{100, 50, 600, 900}, {100, 50, 600, 900}},      // as it was
        {{2000, 10, 480, 800}, {2000, 10, 480, 800}},    // on the second display
        {{1800, 100, 480, 800}, {1440, 100, 480, 800}},  // half off the first: moved onto it
        {{5000, 5000, 480, 800}, {720, 120, 480, 800}},  // display gone: centred on the first
        {{-3000, 0, 480, 800}, {720, 120, 480, 800}},
        {{10, 10, 4000, 3000}, {0, 0, 1920, 1040}},  // larger than its display: shrunk
        {{10, 10, 20, 30}, {10, 10, 120, 200}},      // too small to use: the least size
        {{10, 10, 0, 800}, {720, 120, 480, 800}},    // no size: centred
    };
    for (const Case& c : cases) {
        const eng::Rect r = desktop::DesktopHost::placeWindow(c.remembered, displays, fallback);
        EXPECT_EQ(r.origin, c.opens.origin)
            << c.remembered.origin.x << "," << c.remembered.origin.y;
        EXPECT_EQ(r.size, c.opens.size) << c.remembered.origin.x << "," << c.remembered.origin.y;
    }
    // No display known at all: the fallback size at the origin.
    const eng::Rect none =
        desktop::DesktopHost::placeWindow(eng::Rect(50, 50, 300, 500), {}, fallback);
    EXPECT_EQ(none.size, fallback);
}

}  // namespace
