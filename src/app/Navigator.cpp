/*
 * Turns requests for a screen or dialog into scene-graph work. Full screens are built first and
 * then handed to the Director in place of the running scene, while dialogs are added as children
 * of a node. Screens known by layout name are made through gex::createScreen; the menu, the game
 * and the dialogs needing extra set-up come from their own classes. Nothing is remembered here
 * between calls.
 */
#include "app/Navigator.h"

#include "data/GAMEDATA.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "game/PauseLayer.h"
#include "gex/ScreenRegistry.h"
#include "meta/BuyItems.h"
#include "meta/DialogHolder.h"
#include "meta/MenuLayer.h"
#include "meta/MenuScene.h"
#include "meta/TaskLayer.h"

namespace Navigator {

void showMenu() {
    // If the menu cannot be created the running scene stays, unlike show(), which replaces it
    // regardless.
    if (MenuScene* menu = MenuScene::create()) eng::Director::getInstance()->replaceScene(menu);
}

bool show(const std::string& screen) {
    eng::Scene* scene = eng::Scene::create();
    eng::Node* layer = gex::createScreen(screen);
    if (layer) scene->addChild(layer);
    eng::Director::getInstance()->replaceScene(scene);
    return layer != nullptr;
}

void showMenuLayer() {
    show("ui/menu.gui");
}

void showGame() {
    if (GameScene* game = GameScene::create()) eng::Director::getInstance()->replaceScene(game);
}

bool open(const std::string& screen, eng::Node* over, int z) {
    if (!over) return false;
    eng::Node* dialog = gex::createScreen(screen);
    if (dialog) over->addChild(dialog, z);
    return dialog != nullptr;
}

void openShop(eng::Node* over, int z) {
    if (!over) return;
    if (DialogHolder* holder = DialogHolder::create(BuyItems::createInst()))
        over->addChild(holder, z);
}

void openTasks(eng::Node* over, int z) {
    if (!over) return;
    GAMEDATA* data = GAMEDATA::getInstance();
    // Missing tasks are drawn and saved before the layer is created, so it is built with the tasks
    // already in place.
    if (!data->isHaveTask()) {
        TaskLayer::getRandom3Task();
        data->save();
    }
    if (TaskLayer* tasks = TaskLayer::create()) over->addChild(tasks, z);
}

void openHelp(eng::Node* over, int z) {
    open("ui/help.gui", over, z);
}

void openSettings(eng::Node* over, int z) {
    if (!over) return;
    if (PauseLayer* settings = PauseLayer::create(nullptr)) {
        over->addChild(settings, z);
        settings->openedFromMenu();
    }
}

bool openLocalBoard(int code) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // With no scene running even a known code gives false, since the dialog would have no parent.
    if (!scene) return false;
    if (code == kLeaderboard) return open("ui/ranks.gui", scene, kZLocalBoard);
    if (code == kGameCentre) return open("ui/stats.gui", scene, kZLocalBoard);
    return false;
}

bool openSocialPage() {
    return MenuLayer::openSocialPage();
}

bool hasSocialPage() {
    return MenuLayer::hasSocialPage();
}

}  // namespace Navigator
