#pragma once
// The simulated players, weakest first: one who taps any group, one who
// pops the smallest group, one who pops the largest, one who looks a few
// moves ahead, and a strong searcher whose results mark the ceiling.
#include <memory>
#include <string>
#include <vector>

#include "Game.h"

namespace balance {

// The model names the tool and its report use, weakest first.
const std::vector<std::string>& playerNames();
// A fresh player of that model, or null for an unknown name.
std::unique_ptr<Player> makePlayer(const std::string& name);

// Beam search over the rest of a board from `b`: `width` boards kept per
// step, at most `depth` moves deep (0: to the end of the board). Returns
// the moves of the best line found, as indices into findGroups() of each
// board along it; the first is always a valid index into `groups`.
struct SearchLine {
    std::vector<int> moves;
    int value = 0;  // points of the line plus its bonus, or its estimate
};
SearchLine beamSearch(const Board& b, const std::vector<Group>& groups, const GameData& data,
                      int width, int depth);

}  // namespace balance
