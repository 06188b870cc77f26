#pragma once
// The texts the game screen shows over the board. Words come from the data
// file's text table (Config::getChinese); only the numbers are made here,
// as decimal integers, and the parts are joined with nothing between them.
#include <string>

// The level on screen: GAMEDATA cur_level + 1 (levels count from 1 for players).
std::string getLevelText();
// The goal score of the current level.
std::string getGoalText();
// A popped group of n tiles: n, "link", ":", 5 n², "score".
std::string getLinkText(int n);
// A tool pressed with none left: "noEnough".
std::string getNoEnoughText();
// Tiles left at the level end: "left", ":", n, "ge".
std::string getLeftText(int n);
// The level-end bonus: "award", ":", n, "score".
std::string getAwardText(int n);
