#pragma once
// The director runs the frame loop: it holds the running scene, the design
// resolution, the scheduler, the action manager and the input dispatchers,
// and steps one frame per stepFrame(dt) call. Hosts call stepFrame from
// their loop; tests call it directly with a fixed dt.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace eng {

class ActionManager;
class KeyDispatcher;
enum class KeyCode : int;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

// How the design area maps onto the window.
enum class ResolutionPolicy {
    // The whole design area is stretched to the window; the aspect ratio is not kept.
    EXACT_FIT,
};

class Director {
public:
    // The one director (created on first use, lives until the process ends).
    static Director* getInstance();

    // ---- scenes -------------------------------------------------------------
    // Makes scene the first running scene; it enters at the start of the next frame.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame: the old scene
    // gets its exit and cleanup, then the new one its enter. A later call in
    // the same frame wins.
    void replaceScene(Scene* scene);
    // The scene being shown, or null.
    Scene* getRunningScene() const { return _runningScene.get(); }
    // The scene that takes over at the next frame, or null.
    Scene* getNextScene() const { return _nextScene.get(); }

    // ---- frame loop ---------------------------------------------------------
    // Steps one frame of dt seconds: applies a pending scene, ticks the
    // scheduler, advances the actions, walks and draws the scene, drains the
    // frame's autorelease pool. Does nothing while stopped or after end()
    // (except finishing the end). Negative dt reads as 0.
    void stepFrame(float dt);
    // Same as stepFrame.
    void mainLoop(float dt) { stepFrame(dt); }
    // Stops the frame loop: no ticks, actions or drawing until startAnimation().
    void stopAnimation() { _animating = false; }
    // Restarts the frame loop (the host resets its frame timer so the time
    // spent stopped does not arrive as one long dt).
    void startAnimation() {
        _animating = true;
        _frameRequested = true;
    }
    // True while the frame loop runs.
    bool isAnimating() const { return _animating; }
    // Ends the application: the next frame exits and releases the scene,
    // and the host is asked to quit.
    void end();
    // True once end() was called.
    bool isEnded() const { return _ended; }
    // Seconds per frame the host should aim for (1/60 by default; ≤ 0 is refused).
    void setAnimationInterval(double seconds);
    // Seconds per frame.
    double getAnimationInterval() const { return _animationInterval; }
    // Frames stepped so far.
    uint64_t getTotalFrames() const { return _totalFrames; }
    // The dt of the frame being stepped (or of the last one).
    float getDeltaTime() const { return _deltaTime; }
    // Seconds until the next frame could differ from the last one: 0 when
    // it could (a scene change or an end pending, a running per-frame
    // update, an action that acts, input or a requested frame since the
    // last step), the time to the next timer or to the end of the shortest
    // action wait otherwise, infinity when only input can change anything
    // (also while stopped or ended). A host with nothing to do sleeps this
    // long, then steps one frame with the real time that passed.
    double getTimeToNextFrame() const;
    // The next frame must be stepped (the host calls it for anything from
    // outside that may change the screen: answers of the platform, a resize).
    void requestFrame() { _frameRequested = true; }
    // True when the last stepFrame put a new picture on screen (false when
    // the renderer found it identical to the one before and skipped it).
    bool wasFramePresented() const { return _framePresented; }
    // Frame-rate statistics switch (kept for the start-up code; nothing is drawn for it).
    void setDisplayStats(bool on) { _displayStats = on; }
    // The statistics switch.
    bool isDisplayStats() const { return _displayStats; }

    // ---- resolution ---------------------------------------------------------
    // Sets the design area; every position in the game is in these points.
    // Non-positive sizes are refused with a log line.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Sets the window's drawable size in pixels (the host calls this; also on resize).
    void setFrameSize(const Size& pixels);
    // The window's drawable size in pixels (the design size until a host sets it).
    Size getFrameSize() const;
    // The design size (the frame size until a design size is set).
    Size getWinSize() const;
    // The part of the design area on screen (the whole of it with exact fit).
    Size getVisibleSize() const { return getWinSize(); }
    // Bottom-left design point on screen ((0, 0) with exact fit).
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Design points per pixel on each axis is 1 / these scales.
    float getScaleX() const;
    float getScaleY() const;
    // Window point (pixels, y down) → design point (y up).
    Vec2 convertToGL(const Vec2& windowPoint) const;
    // Design point → window point (pixels, y down).
    Vec2 convertToUI(const Vec2& designPoint) const;
    // Content scale factor; kept at 1, the exact-fit scale does the stretching.
    void setContentScaleFactor(float f) { _contentScale = f > 0 ? f : 1.0f; }
    float getContentScaleFactor() const { return _contentScale; }

    // ---- rendering ----------------------------------------------------------
    // Installs the renderer the scene is drawn with (not owned; null walks without drawing).
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    // The installed renderer, or null.
    Renderer* getRenderer() const { return _renderer; }
    // Functions run before and after the scene walk while a renderer is installed
    // (the render module uses them to clear and to flush its batches).
    void setDrawHooks(std::function<void(Renderer*)> beginFrame,
                      std::function<void(Renderer*)> endFrame);
    // Asked after the end hook whether the frame differs from the one on
    // screen; the swap is skipped when it does not. Unset: every frame is new.
    void setFrameChangedCheck(std::function<bool(Renderer*)> check) {
        _frameChanged = std::move(check);
    }

    // ---- services -----------------------------------------------------------
    // The scheduler ticked once per frame.
    Scheduler* getScheduler() const { return _scheduler.get(); }
    // The action manager stepped once per frame.
    ActionManager* getActionManager() const { return _actionManager.get(); }
    // Touch dispatch of the running scene's layers.
    TouchDispatcher* getTouchDispatcher() const { return _touchDispatcher.get(); }
    // Back-key dispatch.
    KeyDispatcher* getKeyDispatcher() const { return _keyDispatcher.get(); }

    // ---- input from the host (window pixels, y down) ------------------------
    // A finger went down; true when a listener claimed it.
    bool dispatchTouchBegan(int id, const Vec2& windowPoint);
    // A finger moved.
    void dispatchTouchMoved(int id, const Vec2& windowPoint);
    // A finger went up.
    void dispatchTouchEnded(int id, const Vec2& windowPoint);
    // The system took the touch away.
    void dispatchTouchCancelled(int id, const Vec2& windowPoint);
    // The back key was pressed.
    void dispatchBackKey();
    // A key was pressed (BACK is the back key); true when a listener took it.
    bool dispatchKey(KeyCode key, bool shift = false);

    // Back to the freshly-created state (tests call it between cases): the
    // running and pending scenes exit and are released, every action,
    // schedule and listener is dropped, the frame pool is drained, the loop
    // is running, sizes and counters are cleared.
    void reset();

private:
    Director();
    ~Director();
    void applyNextScene();
    void finishEnd();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<TouchDispatcher> _touchDispatcher;
    std::unique_ptr<KeyDispatcher> _keyDispatcher;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    Renderer* _renderer = nullptr;
    std::function<void(Renderer*)> _beginFrame, _endFrame;
    std::function<bool(Renderer*)> _frameChanged;
    bool _animating = true;
    bool _frameRequested = false;
    bool _framePresented = false;
    bool _ended = false;
    bool _endPending = false;
    bool _displayStats = false;
    double _animationInterval = 1.0 / 60.0;
    uint64_t _totalFrames = 0;
    float _deltaTime = 0;
    Size _designSize;
    Size _frameSize;
    float _contentScale = 1.0f;
};

}  // namespace eng
