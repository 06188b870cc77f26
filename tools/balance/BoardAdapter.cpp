#include "BoardAdapter.h"

#include <algorithm>

#include "board/BoardModel.h"
#include "board/BoardRules.h"

namespace balance {
namespace {

using Rules = BoardRules<BoardTile>;

// The board model on a plain colour grid. The searches copy boards by the
// thousand and want only the boards, so the model records no event lists.
BoardState modelOf(const Board& b) {
    BoardState s = BoardState::fromCells(b.cell.data());
    s.recordEvents = false;
    return s;
}

Board boardOf(const BoardState& s) {
    Board b;
    s.toCells(b.cell.data());
    return b;
}

// A fixed-capacity output list for the flood fills (no allocation).
struct TileList {
    BoardTile* items[kCells];
    int n = 0;
    void push_back(BoardTile* t) { items[n++] = t; }
};

}  // namespace

void findGroups(const Board& b, std::vector<Group>& out) {
    out.clear();
    BoardState s = modelOf(b);
    TileList found;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            BoardTile* t = Rules::at(s.grid(), r, c);
            if (StarStates::isDeleted(t->state) || StarStates::isMessSelect(t->state)) continue;
            found.n = 0;
            Rules::floodMess(s.grid(), t, found);
            if (found.n < 2) continue;
            Group group;
            group.size = found.n;
            group.colour = t->color;
            for (int i = 0; i < found.n; ++i)
                group.cells[static_cast<size_t>(i)] =
                    static_cast<uint8_t>(found.items[i]->row * kCols + found.items[i]->col);
            out.push_back(group);
        }
}

Board popGroup(const Board& b, const Group& g) {
    // A group is all the same-coloured tiles connected to any of its cells,
    // so a tap on its first cell pops exactly it, with no cell list to build.
    if (g.size < 1) return b;
    BoardState s = modelOf(b);
    const int first = g.cells[0];
    s.play(BoardMove::tap(first / kCols, first % kCols));
    return boardOf(s);
}

Board hammerTile(const Board& b, int cell) {
    if (cell < 0 || cell >= kCells || b.cell[static_cast<size_t>(cell)] < 0) return b;
    BoardState s = modelOf(b);
    s.play(BoardMove::hammer(cell / kCols, cell % kCols));
    return boardOf(s);
}

int hammerTarget(const Board& b) {
    const BoardState s = modelOf(b);
    const BoardTile* t = s.naturalHammerTarget();
    return t ? t->row * kCols + t->col : -1;
}

bool noMoveLeft(const Board& b) {
    return modelOf(b).noMoveLeft();
}

int tilesLeft(const Board& b) {
    return modelOf(b).tilesLeft();
}

int groupPoints(int n) {
    return BoardScore::groupPoints(n);
}

int levelEndBonus(int left, const std::vector<int>& awardTable) {
    const int size = static_cast<int>(awardTable.size());
    bool clearResetted = false;
    return BoardScore::levelEndBonus(
        BoardScore::awardIndexAfterRemoval(left, size), size, false,
        [&](int i) { return i >= 0 && i < size ? awardTable[static_cast<size_t>(i)] : 0; },
        clearResetted);
}

}  // namespace balance
