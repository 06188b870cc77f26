#pragma once
// The scene a level is played in: one GameLayer (the game screen) at
// z-order 0. The menu and the game-over dialog replace the running scene
// with a new one of these to start or resume a game.
#include "engine/scene/Scene.h"

class GameLayer;

class GameScene : public eng::Scene {
public:
    // A new autoreleased scene holding a new game screen, or null when the
    // screen cannot be built. Starts the background music unless it plays.
    static GameScene* create();
    bool init() override;

    // The game screen, a child of this scene (null only if building it failed).
    GameLayer* getGameLayer() const { return _layer; }

private:
    GameLayer* _layer = nullptr;  // held by the child list
};
