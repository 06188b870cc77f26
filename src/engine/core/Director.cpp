/*
 * Steps the game frame by frame and turns window touches into design points. A scene change is
 * only noted in _nextScene and carried out at the start of the next step; timers, actions, drawing
 * and the pool drain follow in that order. Between steps the host asks how long it may sleep, and
 * touches, size changes or a pending scene cut that to zero. end() raises two flags: _ended shuts
 * out input and normal frames until reset(), while _endPending lets one more step tear the scene
 * down.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/KeyDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes released by late statics still reach the
    // scheduler and the action manager through it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _touchDispatcher(std::make_unique<TouchDispatcher>()),
      _keyDispatcher(std::make_unique<KeyDispatcher>()) {}

Director::~Director() = default;

// ---- scenes -------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (_runningScene) log("Director::runWithScene: a scene is already running; replacing it");
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    if (scene == _runningScene.get()) {
        // Exiting and re-entering would clean up the scene's own actions.
        log("Director::replaceScene: the scene is already running; ignored");
        // Also drops a different scene queued earlier in the frame, since the latest call wins.
        _nextScene = nullptr;
        return;
    }
    _nextScene = scene;
}

void Director::applyNextScene() {
    if (!_nextScene) return;
    RefPtr<Scene> next = _nextScene;
    // Emptied before the callbacks run, so a replaceScene() made inside them queues a change for
    // the following frame and is not wiped out here.
    _nextScene = nullptr;
    if (_runningScene) {
        RefPtr<Scene> old = _runningScene;
        // During these callbacks getRunningScene() still returns the old scene, unlike in
        // finishEnd() and reset().
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    _runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// ---- frame loop ---------------------------------------------------------------

void Director::stepFrame(float dt) {
    // Tested before _ended, which end() sets as well; the other way round the teardown would not
    // run. It also runs while the animation is stopped.
    if (_endPending) {
        finishEnd();
        return;
    }
    if (_ended || !_animating) return;
    // NaN fails the comparison too and becomes 0.
    _deltaTime = dt > 0 ? dt : 0;
    // Cleared first: whatever this frame's code asks for belongs to the next.
    _frameRequested = false;
    _framePresented = false;

    // The new scene enters before the ticks, and drawing comes after them so that the picture
    // shows what timers and actions changed in this frame.
    applyNextScene();
    _scheduler->update(_deltaTime);
    _actionManager->update(_deltaTime);
    if (_runningScene) {
        if (_renderer && _beginFrame) _beginFrame(_renderer);
        _runningScene->visit(_renderer, AffineTransform::IDENTITY);
        if (_renderer && _endFrame) _endFrame(_renderer);
        if (_renderer) {
            _framePresented = !_frameChanged || _frameChanged(_renderer);
            if (_framePresented) {
                if (Platform* p = Platform::current()) p->swapBuffers();
            }
        }
    }
    ++_totalFrames;
    // Drained last, so that objects autoreleased during the step outlive the drawing.
    AutoreleasePool::framePool()->clear();
}

double Director::getTimeToNextFrame() const {
    // Makes the host step at once, so that finishEnd() is not held up by a sleep.
    if (_endPending) return 0;
    if (_ended || !_animating) return std::numeric_limits<double>::infinity();
    if (_frameRequested || _nextScene) return 0;
    // The earlier of the two decides: a timer due in 0.5 s and actions quiet for 2 s give 0.5.
    return std::min(_scheduler->getTimeToNextRun(), _actionManager->getQuietTime());
}

void Director::end() {
    if (_ended) return;
    _ended = true;
    // Teardown waits for the next stepFrame(), because end() may be called from the scene's own
    // code in the middle of a step.
    _endPending = true;
    if (Platform* p = Platform::current()) p->requestQuit();
}

void Director::finishEnd() {
    _endPending = false;
    _nextScene = nullptr;
    if (_runningScene) {
        RefPtr<Scene> old = _runningScene;
        // Cleared before the callbacks, so getRunningScene() is already null in them; the local
        // reference keeps the scene alive until they are done.
        _runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // Follows the exit callbacks, so listeners added there are removed as well.
    _touchDispatcher->removeAllListeners();
    _keyDispatcher->removeAllListeners();
    AutoreleasePool::framePool()->clear();
}

void Director::setAnimationInterval(double seconds) {
    // The negated form refuses NaN along with zero and negative values.
    if (!(seconds > 0)) {
        log("Director::setAnimationInterval: %f is not a frame interval; kept %f", seconds,
            _animationInterval);
        return;
    }
    _animationInterval = seconds;
}

// ---- resolution ---------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (!(width > 0) || !(height > 0)) {
        log("Director::setDesignResolutionSize: %gx%g refused", width, height);
        return;
    }
    _designSize = Size(width, height);
}

void Director::setFrameSize(const Size& pixels) {
    if (!(pixels.width > 0) || !(pixels.height > 0)) {
        log("Director::setFrameSize: %gx%g refused", pixels.width, pixels.height);
        return;
    }
    // Reporting the same size again does not wake an idle loop.
    if (pixels.width != _frameSize.width || pixels.height != _frameSize.height)
        _frameRequested = true;
    _frameSize = pixels;
}

// This and getWinSize() fall back on each other, so with only one size set both scales come out as
// 1.
Size Director::getFrameSize() const {
    return _frameSize.width > 0 ? _frameSize : _designSize;
}

Size Director::getWinSize() const {
    return _designSize.width > 0 ? _designSize : _frameSize;
}

float Director::getScaleX() const {
    Size win = getWinSize();
    // Pixels per design point: a frame 1920 wide over a design 960 wide gives 2.
    return win.width > 0 ? getFrameSize().width / win.width : 1.0f;
}

float Director::getScaleY() const {
    Size win = getWinSize();
    return win.height > 0 ? getFrameSize().height / win.height : 1.0f;
}

Vec2 Director::convertToGL(const Vec2& windowPoint) const {
    // The flip is done in pixels, before scaling: with a frame 1000 high and scale 2, window y 200
    // becomes (1000 - 200) / 2 = 400.
    return Vec2(windowPoint.x / getScaleX(), (getFrameSize().height - windowPoint.y) / getScaleY());
}

Vec2 Director::convertToUI(const Vec2& designPoint) const {
    // Scales first and flips afterwards, the reverse of convertToGL(): design y 400 at scale 2
    // gives 1000 - 800 = 200.
    return Vec2(designPoint.x * getScaleX(), getFrameSize().height - designPoint.y * getScaleY());
}

// ---- rendering ----------------------------------------------------------------

void Director::setDrawHooks(std::function<void(Renderer*)> beginFrame,
                            std::function<void(Renderer*)> endFrame) {
    _beginFrame = std::move(beginFrame);
    _endFrame = std::move(endFrame);
}

// ---- input --------------------------------------------------------------------

bool Director::dispatchTouchBegan(int id, const Vec2& windowPoint) {
    if (_ended) return false;
    // Set whether or not a listener claims the touch.
    _frameRequested = true;
    return _touchDispatcher->touchBegan(id, convertToGL(windowPoint), windowPoint);
}

void Director::dispatchTouchMoved(int id, const Vec2& windowPoint) {
    _frameRequested = true;
    if (!_ended) _touchDispatcher->touchMoved(id, convertToGL(windowPoint), windowPoint);
}

void Director::dispatchTouchEnded(int id, const Vec2& windowPoint) {
    _frameRequested = true;
    if (!_ended) _touchDispatcher->touchEnded(id, convertToGL(windowPoint), windowPoint);
}

void Director::dispatchTouchCancelled(int id, const Vec2& windowPoint) {
    _frameRequested = true;
    if (!_ended) _touchDispatcher->touchCancelled(id, convertToGL(windowPoint), windowPoint);
}

void Director::dispatchBackKey() {
    _frameRequested = true;
    if (!_ended) _keyDispatcher->dispatchBackKey();
}

bool Director::dispatchKey(KeyCode key, bool shift) {
    return !_ended && _keyDispatcher->dispatchKey(key, shift);
}

// ---- tests --------------------------------------------------------------------

void Director::reset() {
    // A pending scene has not entered yet, so it is let go without exit callbacks.
    _nextScene = nullptr;
    if (_runningScene) {
        RefPtr<Scene> old = _runningScene;
        _runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // Comes after the scene's exit, so that whatever its callbacks started is dropped too. The
    // managers themselves stay, and pointers to them remain valid.
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _touchDispatcher->removeAllListeners();
    _keyDispatcher->removeAllListeners();
    AutoreleasePool::framePool()->clear();
    _renderer = nullptr;
    _beginFrame = nullptr;
    _endFrame = nullptr;
    _frameChanged = nullptr;
    _animating = true;
    _frameRequested = false;
    _framePresented = false;
    _ended = false;
    _endPending = false;
    _displayStats = false;
    _animationInterval = 1.0 / 60.0;
    _totalFrames = 0;
    _deltaTime = 0;
    _designSize = Size::ZERO;
    _frameSize = Size::ZERO;
    _contentScale = 1.0f;
}

}  // namespace eng
