/*
 * Checks how key presses reach listeners, both through layers in a running scene and through a
 * bare dispatcher. Each listener writes to a shared log, so the order of its entries is the order
 * of the calls. The back key goes to every registered listener, newest first, while other keys are
 * offered in turn until a layer returns true. The remaining tests pin the two mappings that turn a
 * typed character or a browser key name into a key code.
 */
#include "engine/core/KeyDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "support/HeadlessFixture.h"

namespace {

using Log = std::vector<std::string>;

struct BackLayer : eng::Layer {
    Log* log = nullptr;
    std::string name;
    std::function<void()> onBack;
    // Creates the layer with its keypad already enabled, so adding it to the scene is enough to
    // make it a receiver. The log belongs to the test; the layer keeps only the pointer.
    static BackLayer* make(const std::string& name, Log* log) {
        auto* l = eng::createAutoreleased<BackLayer>();
        l->name = name;
        l->log = log;
        l->setKeypadEnabled(true);
        return l;
    }
    void onKeyBackClicked() override {
        log->push_back(name);
        if (onBack) onBack();
    }
    // Keys this layer takes; it logs every key it is offered.
    std::vector<eng::KeyCode> takes;
    // Logs before it decides, so a layer that refuses a key still shows up in the log. That is how
    // the tests see the whole path of a key, not just who took it.
    bool onKeyPressed(eng::KeyCode key, bool shift) override {
        log->push_back(name + (shift ? " shift " : " ") + std::to_string(static_cast<int>(key)));
        return std::find(takes.begin(), takes.end(), key) != takes.end();
    }
};

class KeyDispatchTest : public HeadlessFixture {
protected:
    Log log;
};

TEST_F(KeyDispatchTest, BackKeyGoesToKeypadLayersLastRegisteredFirst) {
    auto* menu = BackLayer::make("menu", &log);
    auto* pause = BackLayer::make("pause", &log);
    auto* deaf = BackLayer::make("deaf", &log);
    // Switched off before it enters the scene, so its name must be missing from the log although
    // it sits between the other two.
    deaf->setKeypadEnabled(false);
    scene()->addChild(menu);
    scene()->addChild(deaf);
    scene()->addChild(pause, 30);
    host->pressBack();
    EXPECT_EQ(log, (Log{"pause", "menu"}));
    log.clear();
    pause->removeFromParent();
    host->pressBack();
    EXPECT_EQ(log, (Log{"menu"}));
}

TEST_F(KeyDispatchTest, LayerThatClosesAnotherOnBackKeepsItFromBeingCalled) {
    auto* menu = BackLayer::make("menu", &log);
    auto* dialog = BackLayer::make("dialog", &log);
    scene()->addChild(menu);
    scene()->addChild(dialog);
    // Runs inside the dialog's own back call, after its name is logged. The menu is next in line
    // but has left by then, and the new layer joins too late for this press, so the first log
    // holds one entry.
    dialog->onBack = [&] {
        menu->removeFromParent();
        dialog->removeFromParent();  // and itself: kept alive until its call returns
        scene()->addChild(BackLayer::make("new", &log));
    };
    host->pressBack();
    EXPECT_EQ(log, (Log{"dialog"}));
    log.clear();
    host->pressBack();
    EXPECT_EQ(log, (Log{"new"}));
}

TEST_F(KeyDispatchTest, OtherKeysStopAtTheFirstLayerThatTakesThem) {
    auto* game = BackLayer::make("game", &log);
    auto* dialog = BackLayer::make("dialog", &log);
    game->takes = {eng::KeyCode::H, eng::KeyCode::ENTER};
    dialog->takes = {eng::KeyCode::ENTER};
    scene()->addChild(game);
    scene()->addChild(dialog, 30);
    host->step();
    const std::string enter = std::to_string(static_cast<int>(eng::KeyCode::ENTER));
    const std::string h = std::to_string(static_cast<int>(eng::KeyCode::H));
    const std::string q = std::to_string(static_cast<int>(eng::KeyCode::Q));

    EXPECT_TRUE(host->pressKey(eng::KeyCode::ENTER));    // the dialog on top takes it
    EXPECT_TRUE(host->pressKey(eng::KeyCode::H, true));  // the dialog passes it down
    EXPECT_FALSE(host->pressKey(eng::KeyCode::Q));       // nobody takes it
    EXPECT_FALSE(host->pressKey(eng::KeyCode::NONE));    // offered to nobody
    // ENTER gives one entry because the dialog takes it. H gives two, both with shift, as the flag
    // travels on to the lower layer. Q gives two and is still refused, and NONE leaves no entry.
    EXPECT_EQ(log, (Log{"dialog " + enter, "dialog shift " + h, "game shift " + h, "dialog " + q,
                        "game " + q}));
    log.clear();
    // BACK through the same call is the back key: every layer, none can stop it.
    EXPECT_TRUE(host->pressKey(eng::KeyCode::BACK));
    // The entries are bare names without a key number, which shows that BACK arrived through
    // onKeyBackClicked and not through onKeyPressed.
    EXPECT_EQ(log, (Log{"dialog", "game"}));
}

TEST(KeyDispatcher, LetterKeysTakeEitherCaseAndNothingElse) {
    EXPECT_EQ(eng::letterKey('h'), eng::KeyCode::H);
    EXPECT_EQ(eng::letterKey('H'), eng::KeyCode::H);
    EXPECT_EQ(eng::letterKey('a'), eng::KeyCode::A);
    EXPECT_EQ(eng::letterKey('z'), eng::KeyCode::Z);
    // The first four are the direct neighbours of the letter ranges in ASCII: '@' and '[' enclose
    // A to Z, '`' and '{' enclose a to z. A range check that is off by one fails here.
    for (char c : {'@', '[', '`', '{', '0', ' ', '\0'})
        EXPECT_EQ(eng::letterKey(c), eng::KeyCode::NONE) << c;
}

TEST(KeyDispatcher, BrowserKeyNamesMapToTheGamesKeys) {
    using eng::KeyCode;
    // Names must match as a whole: "ArrowUpX" and "hh" begin like valid names yet give NONE. A
    // single letter maps in either case.
    const struct {
        const char* name;
        KeyCode key;
    } cases[] = {
        {"Escape", KeyCode::BACK},
        {"BrowserBack", KeyCode::BACK},
        {"ArrowUp", KeyCode::UP},
        {"ArrowDown", KeyCode::DOWN},
        {"ArrowLeft", KeyCode::LEFT},
        {"ArrowRight", KeyCode::RIGHT},
        {"Enter", KeyCode::ENTER},
        {" ", KeyCode::SPACE},
        {"Tab", KeyCode::TAB},
        {"w", KeyCode::W},
        {"W", KeyCode::W},
        {"p", KeyCode::P},
        {"", KeyCode::NONE},
        {"F11", KeyCode::NONE},
        {"Shift", KeyCode::NONE},
        {"1", KeyCode::NONE},
        {"ArrowUpX", KeyCode::NONE},
        {"hh", KeyCode::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::keyFromWebName(c.name), c.key) << '"' << c.name << '"';
    EXPECT_EQ(eng::keyFromWebName(nullptr), KeyCode::NONE);
}

TEST(KeyDispatcher, ReRegisteringMovesAListenerToTheFront) {
    eng::KeyDispatcher d;
    Log log;
    struct L : eng::KeyListener {
        Log* log;
        std::string n;
        L(Log* l, std::string s) : log(l), n(std::move(s)) {}
        void onKeyBackClicked() override { log->push_back(n); }
    } a(&log, "a"), b(&log, "b");
    d.addListener(&a);
    d.addListener(&b);
    d.addListener(&a);
    // A count of 2 after three calls shows that the repeated add moved the entry instead of
    // storing it twice.
    EXPECT_EQ(d.dispatchBackKey(), 2u);
    EXPECT_EQ(log, (Log{"a", "b"}));
}

}  // namespace
