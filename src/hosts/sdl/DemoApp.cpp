#include "hosts/sdl/DemoApp.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace desktop {

namespace {

const char* const kTiles[] = {"block_blue.png", "block_green.png", "block_purple.png",
                              "block_red.png", "block_yellow.png"};
constexpr int kCols = 8;
constexpr int kRows = 8;
constexpr float kCell = 54;
const eng::Vec2 kBoardOrigin(240 - kCols * kCell / 2 + kCell / 2, 150);
const char kPopSound[] = "music/pop.ogg";

class DemoLayer : public eng::Layer {
public:
    static DemoLayer* create() {
        auto* l = new DemoLayer();
        if (!l->init()) {
            l->release();
            return nullptr;
        }
        l->autorelease();
        return l;
    }

    bool init() override {
        if (!Layer::init()) return false;
        buildBackdrop();
        buildBoard();
        buildTimer();
        setTouchEnabled(true);
        scheduleUpdate();
        eng::AudioEngine::getInstance().preloadEffect(kPopSound);
        return true;
    }

    void update(float dt) override {
        _time += dt;
        if (_timer) _timer->setPercentage(std::fmod(_time * 20.0f, 100.0f));
    }

    bool onTouchBegan(eng::Touch* touch, eng::Event*) override {
        eng::Vec2 p = touch->getLocation();
        for (eng::Node* n : _board->getChildren()) {
            if (n->getNumberOfRunningActions() > 1) continue;  // already popping
            if (!n->getBoundingBox().containsPoint(p)) continue;
            pop(n);
            eng::AudioEngine::getInstance().playEffect(kPopSound);
            return true;
        }
        return true;
    }

private:
    void buildBackdrop() {
        // Night sky: a deep blue base, a lighter band near the horizon, faint stars.
        addChild(eng::LayerColor::create(eng::Color4B(10, 16, 52, 255), 480, 800), -10);
        auto* glow = eng::LayerColor::create(eng::Color4B(40, 60, 140, 255), 480, 260);
        glow->setOpacity(90);
        addChild(glow, -9);
        std::srand(7);
        for (int i = 0; i < 40; ++i) {
            auto* star = eng::LayerColor::create(eng::Color4B(255, 255, 255, 255), 2, 2);
            star->setPosition(static_cast<float>(std::rand() % 480),
                              static_cast<float>(620 + std::rand() % 180));
            star->setOpacity(static_cast<uint8_t>(80 + std::rand() % 150));
            addChild(star, -8);
        }
    }

    void buildBoard() {
        eng::Sprite* probe = eng::Sprite::createWithSpriteFrameName(kTiles[0]);
        if (!probe) {
            eng::log("demo: image/newPic.plist is missing; no tiles to show");
            return;
        }
        _board = eng::SpriteBatchNode::createWithTexture(probe->getTexture());
        addChild(_board);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                eng::Sprite* tile = eng::Sprite::createWithSpriteFrameName(kTiles[(r * 3 + c * 7 + r * c) % 5]);
                if (!tile) continue;
                tile->setScale(kCell / tile->getContentSize().width * 0.94f);
                tile->setPosition(kBoardOrigin + eng::Vec2(c * kCell, r * kCell));
                // A gentle wave running across the board shows the actions at work.
                float base = tile->getScaleX();
                tile->runAction(eng::RepeatForever::create(eng::Sequence::create(
                    eng::DelayTime::create(0.05f * static_cast<float>(r + c)),
                    eng::ScaleTo::create(0.4f, base * 1.06f), eng::ScaleTo::create(0.4f, base),
                    eng::DelayTime::create(1.6f))));
                _board->addChild(tile);
            }
        }
    }

    void buildTimer() {
        eng::Sprite* face = eng::Sprite::createWithSpriteFrameName("block_select.png");
        if (!face) return;
        _timer = eng::ProgressTimer::create(face);
        _timer->setPosition(240, 660);
        _timer->setScale(1.6f);
        addChild(_timer);
    }

    void pop(eng::Node* tile) {
        tile->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleBy::create(0.25f, 1.6f), eng::FadeOut::create(0.25f)),
            eng::RemoveSelf::create()));
    }

    eng::SpriteBatchNode* _board = nullptr;
    eng::ProgressTimer* _timer = nullptr;
    float _time = 0;
};

}  // namespace

bool DemoApp::applicationDidFinishLaunching() {
    eng::Director* d = eng::Director::getInstance();
    d->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
    d->setAnimationInterval(1.0 / 60.0);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/newPic.plist");
    eng::Scene* scene = eng::Scene::create();
    if (DemoLayer* layer = DemoLayer::create()) scene->addChild(layer);
    d->runWithScene(scene);
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance().pauseBackgroundMusic();
}

void DemoApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::getInstance().resumeBackgroundMusic();
}

}  // namespace desktop
