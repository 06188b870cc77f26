#pragma once
// The board as data and the moves on it, with no node, no clock and no
// singleton: what a tap, a hammer blow or a reshuffle does to the grid, the
// score and the level, and what happened (the pop, the tiles' moves, the
// points, the level end). The board's rules (BoardRules.h) do the work.
//
// The model is written once over where its tiles live (a "store"): the
// plain store holds 100 plain tiles of its own (BoardState, for tests and
// tools); the on-screen board's store is the game's saved grid of sprites,
// so the board on screen runs these very moves on its tiles and plays their
// events as animations.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/BoardRules.h"
#include "board/BoardTypes.h"

// One tile of the plain model. A model tile always stands in its cell.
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

struct BoardCell {
    int row = 0;
    int col = 0;
    bool operator==(const BoardCell& o) const { return row == o.row && col == o.col; }
};

// A move of the player.
struct BoardMove {
    enum class Kind {
        Tap,        // a touch on a cell: selects (two-tap mode) or pops its group
        Hammer,     // a hammer blow on a cell
        Reshuffle,  // every tile draws a new colour
        Pop,        // a group chosen earlier pops as it is (`cells`)
    };
    Kind kind = Kind::Tap;
    int row = 0;
    int col = 0;
    // Pop: the group in its order. The board on screen chooses a group when
    // it is touched, from the tiles at rest then, and pops it later, once
    // the tiles before it have settled; what the group is by then (a tile
    // of it hammered meanwhile is left out) is its own to say.
    std::vector<BoardCell> cells;
    static BoardMove tap(int row, int col) { return {Kind::Tap, row, col, {}}; }
    static BoardMove hammer(int row, int col) { return {Kind::Hammer, row, col, {}}; }
    static BoardMove reshuffle() { return {Kind::Reshuffle, 0, 0, {}}; }
    static BoardMove pop(std::vector<BoardCell> cells) {
        return {Kind::Pop, 0, 0, std::move(cells)};
    }
};

// What a move did. The cell lists are left empty when the board does not
// record them (BasicBoard::recordEvents); the figures are always given.
struct BoardEvents {
    struct Move {
        BoardCell from, to;
    };
    bool refused = false;          // nothing happened (an empty cell, a lone tile, no tool left...)
    std::vector<BoardCell> shown;  // two-tap mode: the selection now shown (empty: none)
    std::vector<BoardCell> popped;  // the popped group in its order, or the hammered tile
    int poppedCount = 0;
    int popColor = -1;
    int points = 0;           // points of the popped group (a hammer blow scores nothing)
    std::vector<Move> moves;  // every tile that changed cell, from where to where
    int leftmostClosed = -1;  // the leftmost column the pop emptied and closed (else its last)
    bool reshuffled = false;
    // The level end, when this move left no pair.
    bool ended = false;
    int left = 0;   // tiles left over
    int bonus = 0;  // the level-end bonus added to the score
    bool passed = false;
};

// The plain store: 100 tiles of its own, their cells one pitch apart at
// whole numbers, so moves read as cell changes and nothing is ever "the
// same place" by accident. A copy is a board of its own.
class PlainBoardStore {
public:
    using Tile = BoardTile;
    using Grid = std::array<std::array<BoardTile*, kBoardCols>, kBoardRows>;

    PlainBoardStore() : PlainBoardStore(nullptr) {}
    // 100 cells in row-major order: a colour 0-4, or any other value for an
    // empty cell. Inline and cheap: tools build plain boards by the thousand.
    explicit PlainBoardStore(const int8_t* cells) : _tiles(emptyTiles()) {
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                BoardTile& t = _tiles[static_cast<size_t>(r * kBoardCols + c)];
                _grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = &t;
                const int v = cells ? cells[r * kBoardCols + c] : -1;
                if (v < 0 || v > 4) continue;
                t.color = v;
                t.state = StarState::STOP;
            }
    }
    PlainBoardStore(const PlainBoardStore& other);
    PlainBoardStore& operator=(const PlainBoardStore& other);

    Grid& grid() { return _grid; }
    const Grid& grid() const { return _grid; }
    const BoardGeometry& geometry() const { return kGeometry(); }

private:
    static const BoardGeometry& kGeometry();
    // Every cell's tile, gone, at its cell: what each board starts from,
    // made once.
    static const std::array<BoardTile, kBoardRows * kBoardCols>& emptyTiles();

    std::array<BoardTile, kBoardRows * kBoardCols> _tiles;
    Grid _grid;  // every constructor fills it
};

namespace boardmodel_detail {
// A fixed-capacity tile list: the flood fill's output without allocation.
template <class Tile>
struct TileList {
    Tile* items[kBoardRows * kBoardCols];
    int n = 0;
    void push_back(Tile* t) { items[n++] = t; }
    size_t size() const { return static_cast<size_t>(n); }
    Tile* const* begin() const { return items; }
    Tile* const* end() const { return items + n; }
};
// The gravity rules report each moved tile; the model reads the moves off
// the tiles' cells instead.
struct NoSink {
    template <class T>
    void insert(T*) {}
};
}  // namespace boardmodel_detail

template <class Store>
class BasicBoard {
public:
    using Tile = typename Store::Tile;
    using Grid = typename Store::Grid;
    using Rules = BoardRules<Tile>;

    BasicBoard() = default;
    // A board whose store is made from `args`.
    template <class... Args>
    explicit BasicBoard(std::in_place_t, Args&&... args) : store(std::forward<Args>(args)...) {}

    MatrixState state = MatrixState::RUNNING;
    int touchMode = 0;  // 0: a tap pops; 1: a tap shows, a second tap pops
    BoardTools tools;
    BoardLevel level;
    int score = 0;
    int levelIndex = 0;
    // Whether the events list cells (popped, moved, shown). A search that
    // plays boards by the thousand wants only the figures.
    bool recordEvents = true;
    Store store;

    const Grid& grid() const { return store.grid(); }
    Grid& grid() { return store.grid(); }
    // The colour in a cell, -1 when it is empty.
    int colorAt(int row, int col) const {
        if (!Rules::isValid(grid(), row, col)) return -1;
        return static_cast<int>(Rules::at(grid(), row, col)->color);
    }
    std::vector<std::string> rows() const;
    const std::vector<BoardCell>& shown() const { return _shown; }

    // --- predicates --------------------------------------------------------
    bool isInPlay() const { return BoardStates::isInPlay(state); }
    bool isOver() const { return BoardStates::isLevelEnd(state); }
    bool isPassed() const { return BoardStates::isPassed(state); }
    // Two neighbouring tiles of one colour.
    bool hasPair() const;
    // The level is over: every tile rests (none falling, vanishing or
    // highlighted-to-be) and no two touchable neighbours share a colour.
    bool noMoveLeft() const { return Rules::noMoveLeft(grid()); }
    int tilesLeft() const { return Rules::leftStarNum(grid()); }
    // The hammer's natural target: the first tile at rest, in row-major
    // order, with no neighbour of its colour; null when every tile has one.
    Tile* naturalHammerTarget() const { return Rules::findIsolated(grid()); }

    // Applies a move with all its rules: the board must take touches, a
    // tool must be left, and a move that leaves no pair ends the level.
    // `nextColor` gives a reshuffle's colours, 0-4 (the game uses the shared
    // lrand48 sequence, tests and tools their own).
    template <class NextColor>
    BoardEvents apply(const BoardMove& move, NextColor nextColor);
    BoardEvents apply(const BoardMove& move) {  // no reshuffle colours: recolours to 0
        return apply(move, [] { return 0; });
    }

    // The move's own effect and no more: no board state is asked, a tool
    // is spent without asking whether one is left, the points are only
    // reported (the caller adds them as it shows them), and the level end
    // is the caller's to run. The board on screen plays its moves this way:
    // its host checks the counters and arms the tools, and the level ends
    // once the tiles have come to rest.
    template <class NextColor>
    BoardEvents play(const BoardMove& move, NextColor nextColor);
    BoardEvents play(const BoardMove& move) {
        return play(move, [] { return 0; });
    }

private:
    BoardEvents tap(int row, int col);
    BoardEvents hammer(int row, int col);
    BoardEvents popCells(const std::vector<BoardCell>& cells);
    BoardEvents popGroup(const boardmodel_detail::TileList<Tile>& group, bool scores);
    void endIfNoPair(BoardEvents& ev);
    void hideShown();

    std::vector<BoardCell> _shown;
};

// The plain board of tests and tools.
class BoardState : public BasicBoard<PlainBoardStore> {
public:
    using BasicBoard::BasicBoard;
    // A board from rows of colour digits, top row first; '.' is an empty
    // cell. Missing rows or columns are empty.
    static BoardState fromRows(const std::vector<std::string>& rows);
    // A board from 100 cells in row-major order: a colour 0-4, or any other
    // value for an empty cell.
    static BoardState fromCells(const int8_t* cells);
    // The cells back, in the same form (-1 for an empty cell).
    void toCells(int8_t* cells) const;
};

// ---------------------------------------------------------------------------

template <class Store>
std::vector<std::string> BasicBoard<Store>::rows() const {
    std::vector<std::string> out;
    for (int r = 0; r < kBoardRows; ++r) {
        std::string line;
        for (int c = 0; c < kBoardCols; ++c) {
            int color = colorAt(r, c);
            line += color < 0 ? '.' : static_cast<char>('0' + color);
        }
        out.push_back(line);
    }
    return out;
}

template <class Store>
bool BasicBoard<Store>::hasPair() const {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            int color = colorAt(r, c);
            if (color < 0) continue;
            if (colorAt(r + 1, c) == color || colorAt(r, c + 1) == color) return true;
        }
    return false;
}

template <class Store>
template <class NextColor>
BoardEvents BasicBoard<Store>::apply(const BoardMove& move, NextColor nextColor) {
    BoardEvents ev;
    ev.refused = true;
    if (!BoardStates::takesTouches(state)) return ev;
    if (move.kind == BoardMove::Kind::Hammer && tools.hammers <= 0) return ev;
    if (move.kind == BoardMove::Kind::Reshuffle && tools.reshuffles <= 0) return ev;
    ev = play(move, nextColor);
    if (ev.refused) return ev;
    score += ev.points;
    if (!ev.shown.empty()) return ev;  // a selection shown: nothing has changed yet
    endIfNoPair(ev);
    return ev;
}

template <class Store>
template <class NextColor>
BoardEvents BasicBoard<Store>::play(const BoardMove& move, NextColor nextColor) {
    switch (move.kind) {
        case BoardMove::Kind::Tap:
            return tap(move.row, move.col);
        case BoardMove::Kind::Hammer:
            return hammer(move.row, move.col);
        case BoardMove::Kind::Pop:
            return popCells(move.cells);
        case BoardMove::Kind::Reshuffle:
            break;
    }
    BoardEvents ev;
    --tools.reshuffles;
    hideShown();
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            Tile* t = Rules::at(grid(), r, c);
            if (!StarStates::isDeleted(t->state))
                t->color = static_cast<decltype(t->color)>(nextColor() % 5);
        }
    ev.reshuffled = true;
    return ev;
}

template <class Store>
void BasicBoard<Store>::hideShown() {
    for (const BoardCell& cell : _shown) {
        Tile* t = Rules::at(grid(), cell.row, cell.col);
        if (!StarStates::isDeleted(t->state)) t->state = StarState::STOP;
    }
    _shown.clear();
}

template <class Store>
BoardEvents BasicBoard<Store>::tap(int row, int col) {
    BoardEvents ev;
    if (!Rules::isValid(grid(), row, col)) {
        ev.refused = true;
        return ev;
    }
    const BoardCell at{row, col};
    bool onShown = false;
    for (const BoardCell& cell : _shown) onShown = onShown || cell == at;
    boardmodel_detail::TileList<Tile> group;
    if (touchMode != 0 && onShown) {
        // The second tap on the shown selection pops it, in its own order.
        for (const BoardCell& cell : _shown) group.push_back(Rules::at(grid(), cell.row, cell.col));
        _shown.clear();
    } else {
        hideShown();
        Rules::floodSelect(grid(), Rules::at(grid(), row, col), group);
        if (touchMode != 0 && group.n >= 2) {
            for (Tile* t : group) {
                t->state = StarState::SELECTED;
                _shown.push_back({t->row, t->col});
            }
            ev.shown = _shown;
            return ev;
        }
    }
    if (group.n < 2) {
        // A lone tile never pops (in two-tap mode it is not even shown).
        for (Tile* t : group) t->state = StarState::STOP;
        ev.refused = true;
        return ev;
    }
    return popGroup(group, true);
}

template <class Store>
BoardEvents BasicBoard<Store>::hammer(int row, int col) {
    if (!Rules::isValid(grid(), row, col)) {
        BoardEvents ev;
        ev.refused = true;
        return ev;
    }
    --tools.hammers;
    hideShown();
    boardmodel_detail::TileList<Tile> struck;
    struck.push_back(Rules::at(grid(), row, col));
    return popGroup(struck, false);
}

template <class Store>
BoardEvents BasicBoard<Store>::popCells(const std::vector<BoardCell>& cells) {
    boardmodel_detail::TileList<Tile> group;
    for (const BoardCell& cell : cells)
        if (Rules::isValid(grid(), cell.row, cell.col) && group.n < kBoardRows * kBoardCols)
            group.push_back(Rules::at(grid(), cell.row, cell.col));
    if (group.n == 0) {
        BoardEvents ev;
        ev.refused = true;
        return ev;
    }
    return popGroup(group, true);
}

template <class Store>
BoardEvents BasicBoard<Store>::popGroup(const boardmodel_detail::TileList<Tile>& group,
                                        bool scores) {
    BoardEvents ev;
    // The grid as it was says which tile stood in each cell; a tile the pop
    // moves gets its new cell written into it.
    Tile* before[kBoardRows][kBoardCols];
    if (recordEvents)
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) before[r][c] = Rules::at(grid(), r, c);
    int minCol = kBoardCols, maxCol = -1;
    for (Tile* t : group) {
        if (recordEvents) ev.popped.push_back({t->row, t->col});
        t->state = StarState::ELIMINATED;
        minCol = std::min(minCol, t->col);
        maxCol = std::max(maxCol, t->col);
    }
    ev.poppedCount = group.n;
    ev.popColor = static_cast<int>(group.items[0]->color);
    boardmodel_detail::NoSink moved;
    for (int c = minCol; c <= maxCol; ++c)
        Rules::adjustColumn(grid(), c, group, store.geometry(), moved);
    ev.leftmostClosed = Rules::closeColumns(grid(), minCol, maxCol, store.geometry(), moved);
    if (recordEvents)
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                const Tile* t = before[r][c];
                if (StarStates::isDeleted(t->state)) continue;
                if (t->row != r || t->col != c) ev.moves.push_back({{r, c}, {t->row, t->col}});
            }
    if (scores) ev.points = BoardScore::groupPoints(group.n);
    return ev;
}

template <class Store>
void BasicBoard<Store>::endIfNoPair(BoardEvents& ev) {
    if (hasPair()) return;
    hideShown();
    ev.ended = true;
    ev.left = tilesLeft();
    const int size = static_cast<int>(level.awards.size());
    bool clearResetted = false;
    ev.bonus = BoardScore::levelEndBonus(
        BoardScore::awardIndexAfterRemoval(ev.left, size), size, level.hasResetted,
        [this](int i) {
            return i >= 0 && static_cast<size_t>(i) < level.awards.size()
                       ? level.awards[static_cast<size_t>(i)]
                       : 0;
        },
        clearResetted);
    if (clearResetted) level.hasResetted = false;
    score += ev.bonus;
    ev.passed = score >= level.goal;
    // The leftovers stay in the grid, so the end board can be looked at;
    // the level takes no more moves.
    state = ev.passed ? MatrixState::PASSED : MatrixState::RESULT;
}
