#include "board/BoardModel.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace {

// The model's cells are one pitch apart at whole numbers, so moves read as
// cell changes and nothing is ever "the same place" by accident.
const BoardGeometry kModelGeometry(1.0f, 0.0f);

}  // namespace

BoardState::BoardState() {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            BoardTile& t = _tiles[static_cast<size_t>(r * kBoardCols + c)];
            t.row = r;
            t.col = c;
            t.state = StarState::ELIMINATED;
            t.desPosition = kModelGeometry.positionByIndex(r, c);
            _grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = &t;
        }
}

BoardState::BoardState(const BoardState& other) {
    *this = other;
}

BoardState& BoardState::operator=(const BoardState& other) {
    if (this == &other) return *this;
    state = other.state;
    touchMode = other.touchMode;
    tools = other.tools;
    level = other.level;
    score = other.score;
    levelIndex = other.levelIndex;
    _tiles = other._tiles;
    _shown = other._shown;
    rebuildGrid(other);
    return *this;
}

void BoardState::rebuildGrid(const BoardState& other) {
    // The grid points into the tile store; a copy points into its own.
    for (size_t r = 0; r < _grid.size(); ++r)
        for (size_t c = 0; c < _grid[r].size(); ++c)
            _grid[r][c] = &_tiles[static_cast<size_t>(other._grid[r][c] - other._tiles.data())];
}

BoardState BoardState::fromRows(const std::vector<std::string>& rows) {
    BoardState s;
    for (int r = 0; r < kBoardRows && static_cast<size_t>(r) < rows.size(); ++r) {
        const std::string& line = rows[static_cast<size_t>(r)];
        for (int c = 0; c < kBoardCols && static_cast<size_t>(c) < line.size(); ++c) {
            char ch = line[static_cast<size_t>(c)];
            if (ch < '0' || ch > '4') continue;
            BoardTile* t = s._grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            t->color = ch - '0';
            t->state = StarState::STOP;
        }
    }
    return s;
}

int BoardState::colorAt(int row, int col) const {
    if (!Rules::isValid(_grid, row, col)) return -1;
    return Rules::at(_grid, row, col)->color;
}

std::vector<std::string> BoardState::rows() const {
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

bool BoardState::hasPair() const {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            int color = colorAt(r, c);
            if (color < 0) continue;
            if (colorAt(r + 1, c) == color || colorAt(r, c + 1) == color) return true;
        }
    return false;
}

BoardEvents BoardState::apply(const BoardMove& move) {
    return apply(move, [] { return 0; });
}

void BoardState::hideShown() {
    for (const BoardCell& cell : _shown) {
        BoardTile* t = Rules::at(_grid, cell.row, cell.col);
        if (!StarStates::isDeleted(t->state)) t->state = StarState::STOP;
    }
    _shown.clear();
}

BoardEvents BoardState::tap(int row, int col) {
    BoardEvents ev;
    if (!Rules::isValid(_grid, row, col)) {
        ev.refused = true;
        return ev;
    }
    const BoardCell at{row, col};
    const bool onShown = std::find(_shown.begin(), _shown.end(), at) != _shown.end();
    std::vector<BoardTile*> group;
    if (touchMode != 0 && onShown) {
        // The second tap on the shown selection pops it, in its own order.
        for (const BoardCell& cell : _shown) group.push_back(Rules::at(_grid, cell.row, cell.col));
        _shown.clear();
    } else {
        hideShown();
        Rules::floodSelect(_grid, Rules::at(_grid, row, col), group);
        if (touchMode != 0 && group.size() >= 2) {
            for (BoardTile* t : group) {
                t->state = StarState::SELECTED;
                _shown.push_back({t->row, t->col});
            }
            ev.shown = _shown;
            return ev;
        }
    }
    if (group.size() < 2) {
        // A lone tile never pops (in two-tap mode it is not even shown).
        for (BoardTile* t : group) t->state = StarState::STOP;
        ev.refused = true;
        return ev;
    }
    return popGroup(group, true);
}

BoardEvents BoardState::hammer(int row, int col) {
    BoardEvents ev;
    if (tools.hammers <= 0 || !Rules::isValid(_grid, row, col)) {
        ev.refused = true;
        return ev;
    }
    --tools.hammers;
    hideShown();
    return popGroup({Rules::at(_grid, row, col)}, false);
}

BoardEvents BoardState::popGroup(const std::vector<BoardTile*>& group, bool scores) {
    BoardEvents ev;
    std::map<const BoardTile*, BoardCell> before;
    for (auto& row : _grid)
        for (BoardTile* t : row)
            if (!StarStates::isDeleted(t->state)) before[t] = {t->row, t->col};
    int minCol = kBoardCols, maxCol = -1;
    for (BoardTile* t : group) {
        ev.popped.push_back({t->row, t->col});
        t->state = StarState::ELIMINATED;
        minCol = std::min(minCol, t->col);
        maxCol = std::max(maxCol, t->col);
    }
    ev.popColor = group.front()->color;
    const std::deque<BoardTile*> popped(group.begin(), group.end());
    std::set<BoardTile*> moved;
    for (int c = minCol; c <= maxCol; ++c)
        Rules::adjustColumn(_grid, c, popped, kModelGeometry, moved);
    Rules::closeColumns(_grid, minCol, maxCol, kModelGeometry, moved);
    for (auto& row : _grid)
        for (BoardTile* t : row) {
            if (StarStates::isDeleted(t->state)) continue;
            const BoardCell from = before[t];
            if (from.row != t->row || from.col != t->col)
                ev.moves.push_back({from, {t->row, t->col}});
        }
    if (scores) {
        ev.points = BoardScore::groupPoints(static_cast<int>(group.size()));
        score += ev.points;
    }
    endIfNoPair(ev);
    return ev;
}

void BoardState::endIfNoPair(BoardEvents& ev) {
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
