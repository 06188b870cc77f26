#pragma once
// The balance tool's only window onto the game's rules. Everything the
// simulated players do to a board (find its groups, pop one, strike a tile
// with the hammer, ask whether a move is left, score a group, take the
// level-end bonus) goes through these functions, which play the game's own
// board model (board/BoardModel.h) on a plain colour grid. Keeping the surface this small
// lets the rules change shape underneath without touching the players.
#include <array>
#include <cstdint>
#include <vector>

namespace balance {

constexpr int kRows = 10;
constexpr int kCols = 10;
constexpr int kCells = kRows * kCols;
constexpr int kColours = 5;

// A board as colours, cell = row * 10 + col, row 0 on top; -1 is an empty
// cell. Plain and small, so searches can copy it freely.
struct Board {
    std::array<int8_t, kCells> cell;
    bool operator==(const Board& o) const { return cell == o.cell; }
};

// One poppable group: its cells (2 or more) in the rules' flood order.
struct Group {
    std::array<uint8_t, kCells> cells;
    int size = 0;
    int colour = 0;
};

// Every group of two or more tiles, each found once, in row-major order of
// its first cell.
void findGroups(const Board& b, std::vector<Group>& out);
// The board after `g`, a group of `b` as findGroups gives it, pops: tiles
// above fall, emptied columns close left.
Board popGroup(const Board& b, const Group& g);
// The board after the hammer takes the tile in `cell`.
Board hammerTile(const Board& b, int cell);
// The hammer's automatic target (a tile with no neighbour of its colour),
// or -1 when there is none.
int hammerTarget(const Board& b);
// True when the level is over: no two same-coloured neighbours are left.
bool noMoveLeft(const Board& b);
int tilesLeft(const Board& b);

// Points of a popped group of n tiles.
int groupPoints(int n);
// The level-end bonus with `left` tiles on the board and the given award
// table (the game's counter run-down and table lookup).
int levelEndBonus(int left, const std::vector<int>& awardTable);

}  // namespace balance
