#pragma once
// Plain tiles on a 10 x 10 grid for the board's engine-free rules: a board
// built from rows of digits, and its colours as the independent model sees
// them.
#include <array>
#include <string>
#include <vector>

#include "GridModel.h"
#include "board/BoardRules.h"

namespace plainboard {

struct FakeTile {
    int color = 0;
    StarState state = StarState::STOP;
    int row = 0, col = 0;
    bool selected = false;
    eng::Vec2 desPosition;
    eng::Vec2 position;
    int id = 0;
    eng::Vec2 getPosition() const { return position; }
};

using Grid = FakeTile* [kBoardRows][kBoardCols];

inline const BoardGeometry kGeo(0.75f, 100.0f);

// A board of plain tiles built from rows of digits; '.' is an eliminated
// tile (an empty cell). Rows are given top to bottom.
struct Board {
    std::array<FakeTile, 100> tiles;
    Grid g;
    explicit Board(const std::vector<std::string>& rows) {
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                FakeTile& t = tiles[r * 10 + c];
                t.id = r * 10 + c;
                t.row = r;
                t.col = c;
                char ch = rows[r][c];
                t.color = ch == '.' ? 0 : ch - '0';
                t.state = ch == '.' ? StarState::ELIMINATED : StarState::STOP;
                t.position = t.desPosition = kGeo.positionByIndex(r, c);
                g[r][c] = &t;
            }
    }
    std::string text() const {
        std::string s;
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c)
                s += BoardRules<FakeTile>::isEmpty(g, r, c)
                         ? '.'
                         : static_cast<char>('0' + g[r][c]->color);
            s += '\n';
        }
        return s;
    }
};

using gridmodel::Model;

inline Model modelOf(const Board& b) {
    Model m;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            m[r][c] = BoardRules<FakeTile>::isEmpty(b.g, r, c) ? -1 : b.g[r][c]->color;
    return m;
}

}  // namespace plainboard
