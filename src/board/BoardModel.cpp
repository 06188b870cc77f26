/*
 * Builds the plain board's tiles, copies boards and converts them to and from text rows and cell
 * arrays. A new store starts as a copy of one shared table of emptied tiles and then fills in its
 * coloured cells. Text rows become a cell array first, so both input forms end in the same
 * constructor.
 */
#include "board/BoardModel.h"

const std::array<BoardTile, kBoardRows * kBoardCols>& PlainBoardStore::emptyTiles() {
    static const std::array<BoardTile, kBoardRows* kBoardCols> tiles = [] {
        std::array<BoardTile, kBoardRows * kBoardCols> out;
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                BoardTile& t = out[static_cast<size_t>(r * kBoardCols + c)];
                t.row = r;
                t.col = c;
                t.state = StarState::ELIMINATED;
                t.desPosition = kGeometry().positionByIndex(r, c);
            }
        return out;
    }();
    return tiles;
}

PlainBoardStore::PlainBoardStore(const PlainBoardStore& other) {
    *this = other;
}

// After a move a cell may point at a tile with another index, so the pointer's offset is carried
// over: if the other board's cell (9,0) points at its tile 40, this one's points at its own tile
// 40.
PlainBoardStore& PlainBoardStore::operator=(const PlainBoardStore& other) {
    if (this == &other) return *this;
    _tiles = other._tiles;
    // The grid points into the tile store; a copy points into its own.
    for (size_t r = 0; r < _grid.size(); ++r)
        for (size_t c = 0; c < _grid[r].size(); ++c)
            _grid[r][c] = &_tiles[static_cast<size_t>(other._grid[r][c] - other._tiles.data())];
    return *this;
}

const BoardGeometry& PlainBoardStore::kGeometry() {
    static const BoardGeometry geo(1.0f, 0.0f);
    return geo;
}

BoardState BoardState::fromRows(const std::vector<std::string>& rows) {
    int8_t cells[kBoardRows * kBoardCols];
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const bool inside = static_cast<size_t>(r) < rows.size() &&
                                static_cast<size_t>(c) < rows[static_cast<size_t>(r)].size();
            const char ch = inside ? rows[static_cast<size_t>(r)][static_cast<size_t>(c)] : '.';
            // '3' gives 3 and '.' gives -2; the store takes anything outside 0 to 4 as empty, so
            // other characters need no check here.
            cells[r * kBoardCols + c] = static_cast<int8_t>(ch - '0');
        }
    return fromCells(cells);
}

BoardState BoardState::fromCells(const int8_t* cells) {
    return BoardState(std::in_place, cells);
}

void BoardState::toCells(int8_t* cells) const {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const BoardTile* t = Rules::at(grid(), r, c);
            // The state decides, not the colour: a popped tile keeps its old colour value.
            cells[r * kBoardCols + c] =
                StarStates::isDeleted(t->state) ? int8_t{-1} : static_cast<int8_t>(t->color);
        }
}
