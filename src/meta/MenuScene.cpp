/*
 * Starts the music and then adds the menu; if the menu cannot be made, init fails rather than
 * leaving an empty scene.
 */
#include "meta/MenuScene.h"

#include "app/Audio.h"
#include "meta/MenuLayer.h"

MenuScene* MenuScene::create() {
    return eng::createAutoreleased<MenuScene>();
}

bool MenuScene::init() {
    if (!eng::Scene::init()) return false;
    Audio::getInstance()->playBGM();
    MenuLayer* layer = MenuLayer::create();
    if (!layer) return false;
    addChild(layer);
    return true;
}
