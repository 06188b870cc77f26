#include "engine/core/KeyDispatcher.h"

#include <gtest/gtest.h>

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
};

class KeyDispatchTest : public HeadlessFixture {
protected:
    Log log;
};

TEST_F(KeyDispatchTest, BackKeyGoesToKeypadLayersLastRegisteredFirst) {
    auto* menu = BackLayer::make("menu", &log);
    auto* pause = BackLayer::make("pause", &log);
    auto* deaf = BackLayer::make("deaf", &log);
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
    EXPECT_EQ(d.dispatchBackKey(), 2u);
    EXPECT_EQ(log, (Log{"a", "b"}));
}

}  // namespace
