#include "BoardAdapter.h"

#include "board/BoardGeometry.h"
#include "board/BoardModel.h"
#include "board/BoardRules.h"

namespace balance {
namespace {

// The board model's plain tile: the rules' tile type without a sprite.
using PlainTile = BoardTile;

using Rules = BoardRules<PlainTile>;

// The grid the rules work on: every cell holds a tile, an empty cell one
// that is gone, exactly as on the game's board.
struct Grid {
    PlainTile tiles[kCells];
    PlainTile* g[kRows][kCols];

    explicit Grid(const Board& b) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                PlainTile& t = tiles[r * kCols + c];
                int v = b.cell[static_cast<size_t>(r * kCols + c)];
                t.color = v < 0 ? 0 : v;
                t.state = v < 0 ? StarState::ELIMINATED : StarState::STOP;
                t.row = r;
                t.col = c;
                g[r][c] = &t;
            }
    }
    Board board() const {
        Board b;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const PlainTile* t = g[r][c];
                b.cell[static_cast<size_t>(r * kCols + c)] =
                    StarStates::isDeleted(t->state) ? int8_t{-1} : static_cast<int8_t>(t->color);
            }
        return b;
    }
};

// The tools have no use for the list of moved tiles.
struct NoMoves {
    void insert(PlainTile*) {}
};

// A fixed-capacity output list for the flood fills (no allocation).
struct TileList {
    PlainTile* items[kCells];
    int n = 0;
    void push_back(PlainTile* t) { items[n++] = t; }
    PlainTile* const* begin() const { return items; }
    PlainTile* const* end() const { return items + n; }
};

const BoardGeometry& geometry() {
    static const BoardGeometry geo(1.0f, 0.0f);
    return geo;
}

// Removes the listed tiles and settles the grid the way a pop does.
Board removeTiles(Grid& grid, const TileList& gone) {
    int minCol = kCols, maxCol = -1;
    for (PlainTile* t : gone) {
        t->state = StarState::ELIMINATED;
        minCol = std::min(minCol, t->col);
        maxCol = std::max(maxCol, t->col);
    }
    NoMoves moved;
    for (int c = minCol; c <= maxCol; ++c) Rules::adjustColumn(grid.g, c, gone, geometry(), moved);
    Rules::closeColumns(grid.g, minCol, maxCol, geometry(), moved);
    return grid.board();
}

}  // namespace

void findGroups(const Board& b, std::vector<Group>& out) {
    out.clear();
    Grid grid(b);
    TileList found;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            PlainTile* t = grid.g[r][c];
            if (StarStates::isDeleted(t->state) || StarStates::isMessSelect(t->state)) continue;
            found.n = 0;
            Rules::floodMess(grid.g, t, found);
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
    Grid grid(b);
    TileList gone;
    for (int i = 0; i < g.size; ++i) {
        int cell = g.cells[static_cast<size_t>(i)];
        gone.push_back(grid.g[cell / kCols][cell % kCols]);
    }
    return removeTiles(grid, gone);
}

Board hammerTile(const Board& b, int cell) {
    if (cell < 0 || cell >= kCells || b.cell[static_cast<size_t>(cell)] < 0) return b;
    Grid grid(b);
    TileList gone;
    gone.push_back(grid.g[cell / kCols][cell % kCols]);
    return removeTiles(grid, gone);
}

int hammerTarget(const Board& b) {
    Grid grid(b);
    const PlainTile* t = Rules::findIsolated(grid.g);
    return t ? t->row * kCols + t->col : -1;
}

bool noMoveLeft(const Board& b) {
    Grid grid(b);
    return Rules::noMoveLeft(grid.g);
}

int tilesLeft(const Board& b) {
    Grid grid(b);
    return Rules::leftStarNum(grid.g);
}

int groupPoints(int n) {
    return BoardScore::groupPoints(n);
}

int levelEndBonus(int left, const std::vector<int>& awardTable) {
    // The counter starts one below the table's size and runs down by one
    // per leftover tile removed, stopping at zero.
    int size = static_cast<int>(awardTable.size());
    int awardIndex = std::max(size - 1 - left, 0);
    bool clearResetted = false;
    return BoardScore::levelEndBonus(
        awardIndex, size, false,
        [&](int i) { return i >= 0 && i < size ? awardTable[static_cast<size_t>(i)] : 0; },
        clearResetted);
}

}  // namespace balance
