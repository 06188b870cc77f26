#pragma once
// What must hold of a board whenever a frame's settle step is over. A board
// that breaks one of these can strand the player on a level that never ends
// (a tile hanging over a hole keeps the end test false for ever; a tile left
// highlighted in one-tap mode can never be popped), so the board checks them
// after every settle step in debug and test builds, and a restored board is
// mended against them in every build.
//
//  1. Every cell holds a tile, and every tile on the board (not popped) knows
//     its own cell.
//  2. Outside the level end no tile rests over an empty cell, and no
//     non-empty column lies right of an empty one (gravity and column
//     closing are applied to the grid at once; only the tiles' moves lag).
//  3. A popped tile never comes back.
//  4. A highlighted tile (SELECT, SELECTED) is owned: it belongs to a waiting
//     group, to the shown two-tap selection or is the hammer's target. In
//     one-tap mode there is no shown selection, so nothing else stays
//     highlighted.
//  5. A tile playing the hint belongs to the hint group.
//  6. A settled board with no pair of same-coloured neighbours passes the
//     end test, so the level ends (pass or game over).
//
// Like BoardRules these are templates over the tile type, free of any
// scene-graph code.
#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardRules.h"

enum class BoardFault : int {
    MissingTile,     // a cell without a tile
    WrongCell,       // a tile whose row/col is not its cell
    FloatingTile,    // a tile over an empty cell outside the level end
    ColumnGap,       // a non-empty column right of an empty one
    PoppedTileBack,  // a tile popped earlier is on the board again
    StrayHighlight,  // a highlighted tile nobody owns
    StrayHint,       // a tile playing the hint outside the hint group
    EndMissed,       // settled, no pair left, and yet the end test fails
};

struct BoardFaultAt {
    BoardFault fault;
    int row = -1;
    int col = -1;
};

inline const char* boardFaultName(BoardFault f) {
    switch (f) {
        case BoardFault::MissingTile:
            return "missing tile";
        case BoardFault::WrongCell:
            return "tile in the wrong cell";
        case BoardFault::FloatingTile:
            return "tile over an empty cell";
        case BoardFault::ColumnGap:
            return "column gap";
        case BoardFault::PoppedTileBack:
            return "popped tile back on the board";
        case BoardFault::StrayHighlight:
            return "highlighted tile nobody owns";
        case BoardFault::StrayHint:
            return "hint tile outside the hint group";
        case BoardFault::EndMissed:
            return "no pair left but the level does not end";
    }
    return "?";
}

// The tiles a board has seen popped; identity only, never dereferenced.
class PoppedTiles {
public:
    void clear() { _seen.clear(); }
    bool contains(const void* t) const { return std::binary_search(_seen.begin(), _seen.end(), t); }
    void insert(const void* t) {
        auto it = std::lower_bound(_seen.begin(), _seen.end(), t);
        if (it == _seen.end() || *it != t) _seen.insert(it, t);
    }

private:
    std::vector<const void*> _seen;
};

template <class Tile>
class BoardInvariants {
public:
    using Rules = BoardRules<Tile>;

    // levelEnd: the leftovers are being removed (no gravity any more).
    // owned(t): t may be highlighted; inHint(t): t belongs to the hint group.
    // `popped` carries the popped tiles from one check to the next.
    template <class Grid, class Owned, class InHint>
    static void check(const Grid& g, bool levelEnd, Owned owned, InHint inHint, PoppedTiles& popped,
                      std::vector<BoardFaultAt>& out) {
        bool settled = true;
        for (int r = 0; r < kBoardRows; ++r) {
            for (int c = 0; c < kBoardCols; ++c) {
                const Tile* t = Rules::at(g, r, c);
                if (!t) {
                    out.push_back({BoardFault::MissingTile, r, c});
                    settled = false;
                    continue;
                }
                if (StarStates::isDeleted(t->state)) {
                    popped.insert(t);
                    continue;
                }
                if (popped.contains(t)) out.push_back({BoardFault::PoppedTileBack, r, c});
                if (t->row != r || t->col != c) out.push_back({BoardFault::WrongCell, r, c});
                if (!levelEnd && r < kBoardRows - 1 && Rules::isEmpty(g, r + 1, c))
                    out.push_back({BoardFault::FloatingTile, r, c});
                if ((t->state == StarState::SELECT || t->state == StarState::SELECTED) && !owned(t))
                    out.push_back({BoardFault::StrayHighlight, r, c});
                if ((t->state == StarState::MESS || t->state == StarState::MESS_RUNNING) &&
                    !inHint(t))
                    out.push_back({BoardFault::StrayHint, r, c});
                if (!StarStates::isCanTouch(t->state)) settled = false;
            }
        }
        if (!levelEnd) {
            bool emptySeen = false;
            for (int c = 0; c < kBoardCols; ++c) {
                bool empty = Rules::isEmpty(g, kBoardRows - 1, c);
                if (!empty && emptySeen) out.push_back({BoardFault::ColumnGap, kBoardRows - 1, c});
                emptySeen = emptySeen || empty;
            }
        }
        if (!levelEnd && settled && !hasPair(g) && !Rules::noMoveLeft(g))
            out.push_back({BoardFault::EndMissed});
    }

    // True when two orthogonal neighbours on the board share a colour.
    template <class Grid>
    static bool hasPair(const Grid& g) {
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                if (Rules::isEmpty(g, r, c)) continue;
                const auto color = Rules::at(g, r, c)->color;
                if (r + 1 < kBoardRows && !Rules::isEmpty(g, r + 1, c) &&
                    Rules::at(g, r + 1, c)->color == color)
                    return true;
                if (c + 1 < kBoardCols && !Rules::isEmpty(g, r, c + 1) &&
                    Rules::at(g, r, c + 1)->color == color)
                    return true;
            }
        return false;
    }

    // One line naming every fault, for the log.
    static std::string describe(const std::vector<BoardFaultAt>& faults) {
        std::string s;
        for (const BoardFaultAt& f : faults) {
            if (!s.empty()) s += "; ";
            s += boardFaultName(f.fault);
            if (f.row >= 0)
                s += " at (" + std::to_string(f.row) + "," + std::to_string(f.col) + ")";
        }
        return s;
    }
};
