#pragma once
// Opens the game's screens and dialogs by what they are. The game screen's
// dialogs and the menu reach each other only through here, so neither
// includes the other; only Navigator.cpp knows both.
#include <string>

namespace eng {
class Node;
}  // namespace eng

namespace Navigator {

// Replaces the running scene with the main menu and starts its music.
void showMenu();
// Replaces the running scene with a plain scene holding the screen
// registered under `screen` (gex/ScreenRegistry.h); the scene is replaced
// even when that screen cannot be made (false), as the screens' own ways out
// never leave the player on the screen they left. A new full screen needs no
// function here.
bool show(const std::string& screen);
// Replaces the running scene with a plain scene holding the menu layer (the
// game-over dialog's way back: the music is already playing).
void showMenuLayer();
// Replaces the running scene with the game screen (it continues or starts
// the level GAMEDATA holds).
void showGame();

// Dialogs over `over`, at z-order z.
// Any screen registered under `screen` (gex/ScreenRegistry.h: a screen is
// named by its layout file, "ui/help.gui"); false when `over` is null or no
// screen of that name could be made. A new dialog needs no function here.
bool open(const std::string& screen, eng::Node* over, int z);
// The item dialog, in a holder that leaves with it.
void openShop(eng::Node* over, int z);
// The daily tasks; draws three first when none are drawn yet (a game started
// within the menu's first five seconds has none), and saves them.
void openTasks(eng::Node* over, int z);
void openHelp(eng::Node* over, int z);
// The pause dialog as the menu's settings panel: no game behind it.
void openSettings(eng::Node* over, int z);

// The local answers to the leaderboard (kLeaderboard) and game-centre
// (kGameCentre) requests: the best-runs or the statistics dialog over the
// running scene. False for any other code.
constexpr int kLeaderboard = 1099;
constexpr int kGameCentre = 1100;
constexpr int kZLocalBoard = 40;
bool openLocalBoard(int code);

// Opens the social page link in the browser; false when none is set or it is
// not a web link.
bool openSocialPage();
// Whether a link is set that openSocialPage would open.
bool hasSocialPage();

}  // namespace Navigator
