#include "game/GameScene.h"

#include "app/Audio.h"
#include "game/GameLayer.h"

GameScene* GameScene::create() {
    return eng::createAutoreleased<GameScene>();
}

bool GameScene::init() {
    if (!eng::Scene::init()) return false;
    // Coming from the menu the tune is already playing and carries on.
    Audio::getInstance()->playBGM();
    _layer = GameLayer::create();
    if (!_layer) return false;
    addChild(_layer, 0);
    return true;
}
