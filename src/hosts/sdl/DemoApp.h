#pragma once
// A small engine demo shown by the desktop host until the game's own
// application object takes its place in main.cpp: the night-sky backdrop,
// a board of tiles from the game's sheet drawn through one batch, a radial
// timer, and a click that pops the tile under the pointer with a sound.
#include "engine/platform/Application.h"

namespace desktop {

class DemoApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace desktop
