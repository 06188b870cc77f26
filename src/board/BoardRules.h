#pragma once
// The puzzle's rules on a 10 x 10 grid of tiles, free of any scene-graph
// code: group search, gravity and column closing, settle planning, the end
// test, the hammer's automatic target, the hint search and the score
// arithmetic.
//
// The rules are templates over the tile type so that the board runs them on
// its sprites while tests and tools run the very same code on plain structs.
// A tile type needs the fields `color`, `state` (StarState), `row`, `col`,
// `selected`, `desPosition` (eng::Vec2) and `getPosition()`. A grid is
// anything indexable as g[row][col] giving a raw or counted tile pointer.
//
// Nothing here allocates except the output containers the caller passes in.
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/BoardTypes.h"
#include "engine/base/RefPtr.h"

// One planned tile move of a settle step.
template <class Tile>
struct PlannedMove {
    Tile* star = nullptr;
    StarState state = StarState::NONE;  // MOVE_X ... DIRECT_MOVE_XY
    float startDelay = 0.0f;
    float slideDelay = 0.0f;
};

// The motion tuning the settle planner needs.
struct SettleTiming {
    float durUpY = 0.0f;
    float durDownY = 0.0f;
};

namespace boardrules_detail {
template <class T>
T* tilePtr(T* p) {
    return p;
}
template <class T>
T* tilePtr(const eng::RefPtr<T>& p) {
    return p.get();
}
}  // namespace boardrules_detail

template <class Tile>
class BoardRules {
public:
    // --- cells -----------------------------------------------------------
    static bool inGrid(int row, int col) {
        return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols;
    }
    template <class Grid>
    static Tile* at(const Grid& g, int row, int col) {
        return boardrules_detail::tilePtr(g[row][col]);
    }
    // A cell is empty when its tile is vanishing or gone (or, defensively,
    // when it holds no tile at all).
    template <class Grid>
    static bool isEmpty(const Grid& g, int row, int col) {
        Tile* t = at(g, row, col);
        return !t || StarStates::isDeleted(t->state);
    }
    template <class Grid>
    static bool isValid(const Grid& g, int row, int col) {
        return inGrid(row, col) && !isEmpty(g, row, col);
    }

    // --- selection -------------------------------------------------------
    // Breadth-first flood fill of the player's selection. Neighbours are
    // followed (above, below, left, right) when selectable and of the
    // expanded tile's colour; an expanded tile joins `out` and is set to
    // SELECT when it is selectable and not already SELECTED. Each cell is
    // expanded at most once.
    template <class Grid, class Out>
    static void floodSelect(const Grid& g, Tile* start, Out& out) {
        flood(g, start, out, [](Tile* t) {
            if (StarStates::isCanSelect(t->state) && t->state != StarState::SELECTED) {
                t->state = StarState::SELECT;
                return true;
            }
            return false;
        });
    }
    // The hint search's flood fill: the same walk, but every expanded tile
    // that is not already marked is collected and marked MESS_SELECT.
    template <class Grid, class Out>
    static void floodMess(const Grid& g, Tile* start, Out& out) {
        flood(g, start, out, [](Tile* t) {
            if (!StarStates::isMessSelect(t->state)) {
                t->state = StarState::MESS_SELECT;
                return true;
            }
            return false;
        });
    }

    // True when some tile of `list` stands in t's cell.
    template <class List>
    static bool listHasCell(const List& list, const Tile* t) {
        for (const Tile* s : list)
            if (s && s->row == t->row && s->col == t->col) return true;
        return false;
    }
    // False when t is null or one of the waiting groups (records with a
    // `stars` list) already holds its cell.
    template <class Queue>
    static bool isCanSelected(const Queue& waiting, const Tile* t) {
        if (!t) return false;
        for (const auto& group : waiting)
            if (listHasCell(group.stars, t)) return false;
        return true;
    }

    // --- gravity and column closing --------------------------------------
    // Gravity in one column for the popped `group`: survivors above the
    // group's lowest tile sink in their order, empty cells rise. Tiles given
    // a new cell get row, col and destination written and join `moved`.
    template <class Grid, class Group, class MovedSet>
    static void adjustColumn(Grid& g, int col, const Group& group, const BoardGeometry& geo,
                             MovedSet& moved) {
        if (col < 0 || col >= kBoardCols) return;
        int count = 0, maxRow = 0;
        for (const Tile* t : group) {
            if (t && t->col == col) {
                ++count;
                maxRow = std::max(maxRow, t->row);
            }
        }
        int target = maxRow;
        for (int r = maxRow - 1; r >= 0; --r) {
            if (!isEmpty(g, r, col)) {
                using std::swap;
                swap(g[r][col], g[target][col]);
                --target;
            }
        }
        for (int r = std::max(count, 0); r <= maxRow && r < kBoardRows; ++r) {
            if (!isEmpty(g, r, col)) {
                Tile* t = at(g, r, col);
                t->row = r;
                t->col = col;
                t->desPosition = geo.positionByIndex(r, col);
                moved.insert(t);
            }
        }
    }

    // Closes every column between minCol and maxCol whose bottom cell is
    // empty by moving all columns right of it one column left. Returns the
    // leftmost column closed (maxCol when none was).
    template <class Grid, class MovedSet>
    static int closeColumns(Grid& g, int minCol, int maxCol, const BoardGeometry& geo,
                            MovedSet& moved) {
        int leftmost = maxCol;
        int hi = std::min(maxCol, kBoardCols - 1), lo = std::max(minCol, 0);
        for (int c = hi; c >= lo; --c) {
            if (!isEmpty(g, kBoardRows - 1, c)) continue;
            leftmost = std::min(leftmost, c);
            for (int cc = c + 1; cc < kBoardCols; ++cc) {
                for (int r = kBoardRows - 1; r >= 0 && !isEmpty(g, r, cc); --r) {
                    Tile* t = at(g, r, cc);
                    t->row = r;
                    t->col = cc - 1;
                    t->desPosition = geo.positionByIndex(r, cc - 1);
                    moved.insert(t);
                    using std::swap;
                    swap(g[r][cc], g[r][cc - 1]);
                }
            }
        }
        return leftmost;
    }

    // Plans the visible moves of one settle step. `pending` is the number of
    // settle steps still queued: with none, tiles hop and wait 0.1 s per
    // popped tile (0.5 s at most); otherwise they fall straight at once.
    // A sideways slide into a column right of the leftmost closed one waits
    // for the falls of the same step.
    template <class MovedSet>
    static void planSettle(const MovedSet& moved, int groupSize, int pending, int leftmostShiftCol,
                           const SettleTiming& timing, const BoardGeometry& geo,
                           std::vector<PlannedMove<Tile>>& out) {
        float base = groupSize <= 5 ? 0.1f * groupSize : 0.5f;
        if (pending > 0) base = 0.0f;
        float fall = timing.durUpY + timing.durDownY;
        for (Tile* t : moved) {
            eng::Vec2 pos = t->getPosition();
            bool dx = !geo.samePlace(pos.x, t->desPosition.x);
            bool dy = !geo.samePlace(pos.y, t->desPosition.y);
            PlannedMove<Tile> m;
            m.star = t;
            m.startDelay = base;
            if (dx && dy) {
                m.state = pending == 0 ? StarState::MOVE_XY : StarState::DIRECT_MOVE_XY;
            } else if (dx) {
                m.state = StarState::MOVE_X;
                m.slideDelay = t->col < leftmostShiftCol ? 0.0f : fall;
            } else if (dy) {
                m.state = pending == 0 ? StarState::MOVE_Y : StarState::DIRECT_MOVE_Y;
            } else {
                continue;
            }
            out.push_back(m);
        }
    }

    // Mends a grid that breaks gravity or column closing (a damaged saved
    // game): every column's tiles sink in their order, then the non-empty
    // columns pack to the left in their order. Popped tiles fill the cells
    // left over, so every cell still holds a tile. Tiles on the board get
    // their new row and col; returns how many changed cell.
    template <class Grid>
    static int compactGrid(Grid& g) {
        using Cell = std::decay_t<decltype(g[0][0])>;
        std::vector<std::vector<Cell>> columns;  // live tiles, bottom first
        std::vector<Cell> popped;
        for (int c = 0; c < kBoardCols; ++c) {
            std::vector<Cell> live;
            for (int r = kBoardRows - 1; r >= 0; --r) {
                if (isEmpty(g, r, c))
                    popped.push_back(g[r][c]);
                else
                    live.push_back(g[r][c]);
            }
            if (!live.empty()) columns.push_back(std::move(live));
        }
        int changed = 0;
        size_t nextPopped = 0;
        for (int c = 0; c < kBoardCols; ++c) {
            const std::vector<Cell>* live = static_cast<size_t>(c) < columns.size()
                                                ? &columns[static_cast<size_t>(c)]
                                                : nullptr;
            for (int k = 0; k < kBoardRows; ++k) {
                int r = kBoardRows - 1 - k;
                if (live && static_cast<size_t>(k) < live->size()) {
                    g[r][c] = (*live)[static_cast<size_t>(k)];
                    Tile* t = at(g, r, c);
                    if (t->row != r || t->col != c) ++changed;
                    t->row = r;
                    t->col = c;
                } else {
                    g[r][c] = popped[nextPopped++];
                }
            }
        }
        return changed;
    }

    // --- level end -------------------------------------------------------
    // No move left: every remaining tile is at rest (touchable), none has a
    // same-coloured touchable neighbour, none floats over an empty cell and
    // no column gap is left. The caller also requires that no settle step
    // is queued.
    template <class Grid>
    static bool noMoveLeft(const Grid& g) {
        for (int r = 0; r < kBoardRows; ++r) {
            for (int c = 0; c < kBoardCols; ++c) {
                const Tile* t = at(g, r, c);
                if (!t) return false;  // a hole in the grid: the board is not settled
                if (StarStates::isEliminated(t->state)) continue;
                if (!StarStates::isCanTouch(t->state)) return false;
                if (r > 0 && touchableOfColor(g, r - 1, c, t->color)) return false;
                if (r < kBoardRows - 1 &&
                    (touchableOfColor(g, r + 1, c, t->color) || isEmpty(g, r + 1, c)))
                    return false;
                if (c > 0 &&
                    (touchableOfColor(g, r, c - 1, t->color) || isEmpty(g, kBoardRows - 1, c - 1)))
                    return false;
                if (c < kBoardCols - 1 && touchableOfColor(g, r, c + 1, t->color)) return false;
            }
        }
        return true;
    }
    template <class Grid>
    static int leftStarNum(const Grid& g) {
        int n = 0;
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) n += isEmpty(g, r, c) ? 0 : 1;
        return n;
    }
    template <class Grid>
    static bool allEliminated(const Grid& g) {
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                const Tile* t = at(g, r, c);
                if (t && !StarStates::isEliminated(t->state)) return false;
            }
        return true;
    }
    // First non-empty cell in row-major order, or false.
    template <class Grid>
    static bool firstNonEmpty(const Grid& g, int& row, int& col) {
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                if (!isEmpty(g, r, c)) {
                    row = r;
                    col = c;
                    return true;
                }
        return false;
    }

    // --- tools -----------------------------------------------------------
    // The hammer's natural target: the first touchable tile in row-major
    // order none of whose neighbours is a valid tile of its colour.
    template <class Grid>
    static Tile* findIsolated(const Grid& g) {
        static const int dr[4] = {0, -1, 0, 1}, dc[4] = {-1, 0, 1, 0};  // left, above, right, below
        for (int r = 0; r < kBoardRows; ++r) {
            for (int c = 0; c < kBoardCols; ++c) {
                Tile* t = at(g, r, c);
                if (!t || !StarStates::isCanTouch(t->state)) continue;
                bool alone = true;
                for (int k = 0; k < 4 && alone; ++k) {
                    int nr = r + dr[k], nc = c + dc[k];
                    if (isValid(g, nr, nc) && at(g, nr, nc)->color == t->color) alone = false;
                }
                if (alone) return t;
            }
        }
        return nullptr;
    }

    // The hint's largest-group search. `messSet` (a set) receives the
    // largest group of 2 or more; ties keep the group found first in
    // row-major order. `scratch` is the search's work list (left empty).
    template <class Grid, class MessSet, class Scratch>
    static void findLargestGroup(const Grid& g, MessSet& messSet, Scratch& scratch) {
        for (int r = 0; r < kBoardRows; ++r) {
            for (int c = 0; c < kBoardCols; ++c) {
                if (isEmpty(g, r, c)) continue;
                Tile* t = at(g, r, c);
                if (messSet.size() >= 2 && messSet.count(t)) continue;
                floodMess(g, t, scratch);
                for (Tile* s : scratch) s->selected = false;
                if (scratch.size() >= 2 && scratch.size() > messSet.size()) {
                    messSet.clear();
                    messSet.insert(scratch.begin(), scratch.end());
                }
                scratch.clear();
            }
        }
    }
    // Undoes the hint search's marks; tiles of the player's shown selection
    // (touch mode 1) stay highlighted.
    template <class Grid, class List>
    static void cancelMessMarks(const Grid& g, const List& selected) {
        for (int r = 0; r < kBoardRows; ++r) {
            for (int c = 0; c < kBoardCols; ++c) {
                Tile* t = at(g, r, c);
                // A popped tile keeps the row and col it had when it
                // popped, which a tile of the selection may hold now; it
                // must stay popped.
                if (!t || StarStates::isDeleted(t->state)) continue;
                bool inSel = listHasCell(selected, t);
                if (StarStates::isMessSelect(t->state))
                    t->state = inSel ? StarState::SELECTED : StarState::STOP;
                else if (inSel)
                    t->state = StarState::SELECTED;
            }
        }
    }

private:
    template <class Grid>
    static bool touchableOfColor(const Grid& g, int r, int c, decltype(Tile::color) color) {
        const Tile* t = at(g, r, c);
        return t && StarStates::isCanTouch(t->state) && t->color == color;
    }

    // Locates t in the grid: its own row/col first, then a scan (a tile's
    // fields always match its cell, the scan only guards bad input).
    template <class Grid>
    static bool cellOf(const Grid& g, const Tile* t, int& row, int& col) {
        if (inGrid(t->row, t->col) && at(g, t->row, t->col) == t) {
            row = t->row;
            col = t->col;
            return true;
        }
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                if (at(g, r, c) == t) {
                    row = r;
                    col = c;
                    return true;
                }
        return false;
    }

    template <class Grid, class Out, class Collect>
    static void flood(const Grid& g, Tile* start, Out& out, Collect collect) {
        int sr = 0, sc = 0;
        if (!start || !cellOf(g, start, sr, sc)) return;
        // Fixed-size FIFO: every cell is queued at most once, so 100 slots
        // are enough and the search never allocates.
        int queue[kBoardRows * kBoardCols];
        bool queued[kBoardRows * kBoardCols] = {};
        int head = 0, tail = 0;
        queue[tail++] = sr * kBoardCols + sc;
        queued[sr * kBoardCols + sc] = true;
        static const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};  // above, below, left, right
        while (head < tail) {
            int cell = queue[head++];
            int r = cell / kBoardCols, c = cell % kBoardCols;
            Tile* t = at(g, r, c);
            for (int k = 0; k < 4; ++k) {
                int nr = r + dr[k], nc = c + dc[k];
                if (!inGrid(nr, nc)) continue;
                int ncell = nr * kBoardCols + nc;
                if (queued[ncell]) continue;
                Tile* n = at(g, nr, nc);
                if (n && StarStates::isCanSelect(n->state) && n->color == t->color) {
                    queued[ncell] = true;
                    queue[tail++] = ncell;
                }
            }
            if (collect(t)) out.push_back(t);
        }
    }
};

// Score and bonus arithmetic.
struct BoardScore {
    // Points of the k-th tile (0-based) of a popped group.
    static constexpr int tilePoints(int k) { return 10 * k + 5; }
    // Points of a whole group of n tiles: the sum of its tiles, 5 n^2.
    static constexpr int groupPoints(int n) { return 5 * n * n; }
    // How long tile i of a popped group stays before it vanishes.
    static float eliminateDelay(int i, float delayEliminate, int maxStarsDelayEliminate) {
        return delayEliminate * static_cast<float>(std::min(i, maxStarsDelayEliminate));
    }
    // Where the award counter stands once the leftovers are gone: it starts
    // at S - 1 and loses one per tile removed while it is above 0, so with
    // `left` tiles left it ends at S - 1 - left, or 0 once they outnumber
    // the table.
    static constexpr int awardIndexAfterRemoval(int left, int tableSize) {
        return left < tableSize - 1 ? tableSize - 1 - left : 0;
    }
    // The level-end bonus decision. awardIndex is the award counter when the
    // result is taken, tableSize the award table's size S. `award(i)` reads
    // the award table (0 outside it). Returns the points to add and sets
    // clearResetted when the continue-after-game-over mark is used up.
    template <class AwardFn>
    static int levelEndBonus(int awardIndex, int tableSize, bool hasResetted, AwardFn award,
                             bool& clearResetted) {
        clearResetted = false;
        if (awardIndex > 0 && awardIndex == tableSize - 1 && hasResetted) {
            clearResetted = true;
            return 2500;
        }
        if (awardIndex > 0) return award(tableSize - awardIndex - 1);
        clearResetted = true;
        return 0;
    }
};
