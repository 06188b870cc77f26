#pragma once
// The board as plain data and the moves on it, with no node, no clock and
// no singleton: what a tap, a hammer blow or a reshuffle does to the grid,
// the score and the level, and what happened (the pop, the tiles' moves,
// the points, the level end). The board's rules (BoardRules.h) do the work,
// on the model's own plain tiles; the on-screen board plays the same rules
// with animations in between, and tools and tests use the model alone.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/BoardTypes.h"

// One tile of the model. A model tile always stands in its cell.
struct BoardTile {
    int color = 0;
    StarState state = StarState::STOP;
    int row = 0;
    int col = 0;
    bool selected = false;
    eng::Vec2 desPosition;
    eng::Vec2 getPosition() const { return desPosition; }
};

// The tools, in one record.
struct BoardTools {
    int hammers = 0;     // hammer blows left to spend
    int reshuffles = 0;  // reshuffles left to spend
};

// The level's scoring table: its goal and the level-end award table.
struct BoardLevel {
    int goal = 0;
    std::vector<int> awards;
    bool hasResetted = false;  // the continue-after-game-over mark: 2500 for a clear board
};

// A move of the player.
struct BoardMove {
    enum class Kind { Tap, Hammer, Reshuffle };
    Kind kind = Kind::Tap;
    int row = 0;
    int col = 0;
    static BoardMove tap(int row, int col) { return {Kind::Tap, row, col}; }
    static BoardMove hammer(int row, int col) { return {Kind::Hammer, row, col}; }
    static BoardMove reshuffle() { return {Kind::Reshuffle, 0, 0}; }
};

struct BoardCell {
    int row = 0;
    int col = 0;
    bool operator==(const BoardCell& o) const { return row == o.row && col == o.col; }
};

// What a move did.
struct BoardEvents {
    struct Move {
        BoardCell from, to;
    };
    bool refused = false;          // nothing happened (an empty cell, a lone tile, no tool left...)
    std::vector<BoardCell> shown;  // two-tap mode: the selection now shown (empty: none)
    std::vector<BoardCell> popped;  // the popped group in flood-fill order, or the hammered tile
    int popColor = -1;
    int points = 0;           // points of the popped group (a hammer blow scores nothing)
    std::vector<Move> moves;  // every tile that changed cell, from where to where
    bool reshuffled = false;
    // The level end, when this move left no pair.
    bool ended = false;
    int left = 0;   // tiles left over
    int bonus = 0;  // the level-end bonus added to the score
    bool passed = false;
};

class BoardState {
public:
    using Rules = BoardRules<BoardTile>;
    using Grid = std::array<std::array<BoardTile*, kBoardCols>, kBoardRows>;

    // A board from rows of colour digits, top row first; '.' is an empty
    // cell. Missing rows or columns are empty.
    static BoardState fromRows(const std::vector<std::string>& rows);
    BoardState();
    BoardState(const BoardState& other);
    BoardState& operator=(const BoardState& other);

    MatrixState state = MatrixState::RUNNING;
    int touchMode = 0;  // 0: a tap pops; 1: a tap shows, a second tap pops
    BoardTools tools;
    BoardLevel level;
    int score = 0;
    int levelIndex = 0;

    const Grid& grid() const { return _grid; }
    Grid& grid() { return _grid; }
    // The colour in a cell, -1 when it is empty.
    int colorAt(int row, int col) const;
    std::vector<std::string> rows() const;
    const std::vector<BoardCell>& shown() const { return _shown; }

    // --- predicates --------------------------------------------------------
    bool isInPlay() const { return BoardStates::isInPlay(state); }
    bool isOver() const { return BoardStates::isLevelEnd(state); }
    bool isPassed() const { return BoardStates::isPassed(state); }
    bool hasPair() const;
    int tilesLeft() const { return Rules::leftStarNum(_grid); }

    // Applies a move; `nextColor` gives a reshuffle's colours, 0-4 (the game
    // uses the shared lrand48 sequence, tests and tools their own).
    template <class NextColor>
    BoardEvents apply(const BoardMove& move, NextColor nextColor);
    BoardEvents apply(const BoardMove& move);  // no reshuffle colours: recolours to 0

private:
    BoardEvents tap(int row, int col);
    BoardEvents hammer(int row, int col);
    BoardEvents popGroup(const std::vector<BoardTile*>& group, bool scores);
    void endIfNoPair(BoardEvents& ev);
    void hideShown();
    void rebuildGrid(const BoardState& other);

    std::array<BoardTile, kBoardRows * kBoardCols> _tiles;
    Grid _grid{};
    std::vector<BoardCell> _shown;
};

template <class NextColor>
BoardEvents BoardState::apply(const BoardMove& move, NextColor nextColor) {
    if (!BoardStates::takesTouches(state)) {
        BoardEvents ev;
        ev.refused = true;
        return ev;
    }
    if (move.kind == BoardMove::Kind::Tap) return tap(move.row, move.col);
    if (move.kind == BoardMove::Kind::Hammer) return hammer(move.row, move.col);
    BoardEvents ev;
    if (tools.reshuffles <= 0) {
        ev.refused = true;
        return ev;
    }
    --tools.reshuffles;
    hideShown();
    for (auto& row : _grid)
        for (BoardTile* t : row)
            if (!StarStates::isDeleted(t->state)) t->color = nextColor() % 5;
    ev.reshuffled = true;
    endIfNoPair(ev);
    return ev;
}
