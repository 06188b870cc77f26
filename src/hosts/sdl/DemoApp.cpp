/*
 * Builds one scene holding a 10 × 10 board of pulsing tiles and lets a tap pop them one at a time.
 * Launching loads the sprite sheet, then creates the layer, whose init() builds the picture from
 * back to front. After that update() turns the timer, and onTouchBegan() finds the tile under the
 * finger and hands it to pop(). A tile's colour index, kept as its tag, links its picture to its
 * particle files.
 */
#include "hosts/sdl/DemoApp.h"

#include <cmath>
#include <random>
#include <string>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace desktop {

namespace {

// The index here is also the tile's tag and the index into kColours. A sixth tile needs a sixth
// colour, a wider _pick range and a higher limit in pop().
const char* const kTiles[] = {"block_blue.png", "block_green.png", "block_purple.png",
                              "block_red.png", "block_yellow.png"};
// The sparkles in each tile's colour, same order as kTiles.
const char* const kColours[] = {"blue", "green", "purple", "red", "yellow"};
constexpr int kCols = 10;
constexpr int kRows = 10;
constexpr float kCell = 46;
// Centre of the bottom left tile: x = 240 - 230 + 23 = 33. The last column is then centred at 33 +
// 9 * 46 = 447, so the board spans 10 to 470 of the 480 points.
const eng::Vec2 kBoardOrigin(240 - kCols * kCell / 2 + kCell / 2, 130);
const char kPopSound[] = "music/pop.ogg";
const char kMusic[] = "music/music.mp3";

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
        buildLabels();
        setTouchEnabled(true);
        scheduleUpdate();
        eng::AudioEngine::getInstance().preloadEffect(kPopSound);
        return true;
    }

    void update(float dt) override {
        _time += dt;
        // 20 percent a second, so a full turn takes 5 seconds: at 6 seconds 120 wraps to 20.
        if (_timer) _timer->setPercentage(std::fmod(_time * 20.0f, 100.0f));
    }

    bool onTouchBegan(eng::Touch* touch, eng::Event*) override {
        eng::Vec2 p = touch->getLocation();
        for (eng::Node* n : _board->getChildren()) {
            // The endless wave counts as one running action and pop() adds a second. Giving tiles
            // another lasting action would make them untappable.
            if (n->getNumberOfRunningActions() > 1) continue;  // already popping
            // The box is in the board's coordinates; it can be compared with the touch because
            // neither the board nor the layer is moved from its default position.
            if (!n->getBoundingBox().containsPoint(p)) continue;
            pop(n);
            eng::AudioEngine::getInstance().playEffect(kPopSound);
            return true;
        }
        return true;
    }

private:
    void buildBackdrop() {
        // The game's own night-sky picture when it is there; otherwise a
        // plain deep blue so the demo still shows something.
        if (eng::Sprite* sky = eng::Sprite::create("image/bg_game.png")) {
            sky->setAnchorPoint(eng::Vec2(0, 0));
            addChild(sky, -10);
        } else {
            addChild(eng::LayerColor::create(eng::Color4B(10, 16, 52, 255), 480, 800), -10);
        }
        if (eng::Sprite* well = eng::Sprite::create("image/board_well.png")) {
            // The middle of the rows: 130 - 23 + 230 = 337.
            well->setPosition(240, kBoardOrigin.y - kCell / 2 + kRows * kCell / 2);
            addChild(well, -5);
        }
    }

    void buildBoard() {
        // Serves only to find the sheet's texture and is never added to the scene. A batch draws
        // from one texture, so all of kTiles must come from the same sheet.
        eng::Sprite* probe = eng::Sprite::createWithSpriteFrameName(kTiles[0]);
        if (!probe) {
            eng::log("demo: image/newPic.plist is missing; no tiles to show");
            return;
        }
        _board = eng::SpriteBatchNode::createWithTexture(probe->getTexture());
        addChild(_board);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                int colour = _pick(_rng);
                eng::Sprite* tile = eng::Sprite::createWithSpriteFrameName(kTiles[colour]);
                if (!tile) continue;
                tile->setTag(colour);
                // Tiles are 43.24 points wide at rest, and about 45.8 at the wave's peak of 1.06,
                // so they stay inside their 46 point cells.
                tile->setScale(kCell / tile->getContentSize().width * 0.94f);
                tile->setPosition(kBoardOrigin + eng::Vec2(c * kCell, r * kCell));
                // A gentle wave running across the board shows the actions at work.
                float base = tile->getScaleX();
                // The first delay is part of the repeated sequence, so the cycle length depends on
                // the place: 2.4 seconds at the bottom left, 3.3 at the top right. Scaling to
                // absolute values keeps rounding from building up over the repeats.
                tile->runAction(eng::RepeatForever::create(eng::Sequence::create(
                    eng::DelayTime::create(0.05f * static_cast<float>(r + c)),
                    eng::ScaleTo::create(0.4f, base * 1.06f), eng::ScaleTo::create(0.4f, base),
                    eng::DelayTime::create(1.6f))));
                _board->addChild(tile);
            }
        }
    }

    void buildTimer() {
        eng::Sprite* face = eng::Sprite::createWithSpriteFrameName("block_yellow.png");
        if (!face) return;
        _timer = eng::ProgressTimer::create(face);
        _timer->setPosition(240, 680);
        _timer->setScale(1.4f);
        addChild(_timer);
    }

    void buildLabels() {
        if (auto* title = eng::LabelBMFont::create("Gleamdrop", "fonts/zx.fnt")) {
            title->setPosition(240, 760);
            addChild(title, 5);
        }
        _counter = eng::LabelBMFont::create("Tap a tile", "fonts/zx.fnt");
        // Without the font the counter stays null, which pop() checks before changing its text.
        if (_counter) {
            _counter->setPosition(240, 600);
            _counter->setScale(0.8f);
            addChild(_counter, 5);
        }
    }

    void pop(eng::Node* tile) {
        ++_popped;
        if (_counter) _counter->setString("Popped " + std::to_string(_popped));
        // Hearts and stars in the tile's colour, where the tile was.
        int colour = tile->getTag();
        // Keeps a tag outside the table from indexing kColours; such a tile still pops, but
        // without particles.
        if (colour >= 0 && colour < 5) {
            for (const char* kind : {"heart", "star"}) {
                // Colour 3 gives particles/heart_red.plist and particles/star_red.plist.
                std::string file =
                    std::string("particles/") + kind + "_" + kColours[colour] + ".plist";
                if (eng::ParticleSystem* burst = eng::ParticleSystem::create(file)) {
                    burst->setPosition(tile->getPosition());
                    burst->setAutoRemoveOnFinish(true);
                    addChild(burst, 10);
                }
            }
        }
        // The tile stays a child of the board for the quarter second it grows and fades. Removal
        // has to come last in the sequence, or the effect would not be seen.
        tile->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleBy::create(0.25f, 1.6f), eng::FadeOut::create(0.25f)),
            eng::RemoveSelf::create()));
    }

    // The fixed seed gives the same sequence of numbers on every run, so the board does not change
    // between starts.
    std::mt19937 _rng{20261223};
    std::uniform_int_distribution<int> _pick{0, 4};
    // These three are plain pointers that own nothing: the nodes live on because addChild() put
    // them in the tree.
    eng::SpriteBatchNode* _board = nullptr;
    eng::ProgressTimer* _timer = nullptr;
    eng::LabelBMFont* _counter = nullptr;
    int _popped = 0;
    float _time = 0;
};

}  // namespace

bool DemoApp::applicationDidFinishLaunching() {
    eng::Director* d = eng::Director::getInstance();
    d->setDesignResolutionSize(480, 800, eng::ResolutionPolicy::EXACT_FIT);
    d->setAnimationInterval(1.0 / 60.0);
    // Must come before DemoLayer::create(), which looks tiles up by frame name. If the layer
    // cannot be made, the scene still runs, empty.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/newPic.plist");
    eng::Scene* scene = eng::Scene::create();
    if (DemoLayer* layer = DemoLayer::create()) scene->addChild(layer);
    d->runWithScene(scene);
    eng::AudioEngine::getInstance().playBackgroundMusic(kMusic, true);
    return true;
}

// Pauses the music instead of stopping it, so that applicationWillEnterForeground() can carry on
// from the same place. The two methods must stay mirror images.
void DemoApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance().pauseBackgroundMusic();
}

void DemoApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::getInstance().resumeBackgroundMusic();
}

}  // namespace desktop
