#pragma once
// The main menu's scene: starts the background music and holds one MenuLayer.
#include "engine/scene/Scene.h"

class MenuScene : public eng::Scene {
public:
    static MenuScene* create();
    bool init() override;
};
