#pragma once
// An independent model of the puzzle on colours alone, written without the
// board's code: connected groups, popping with gravity and column packing,
// and the test for a move left. Tests compare the real board against it.
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gridmodel {

using Model = std::array<std::array<int, 10>, 10>;  // [row][col], -1 empty, row 0 on top

inline Model fromRows(const std::vector<std::string>& rows) {
    Model m;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            m[r][c] = ch == '.' ? -1 : ch - '0';
        }
    return m;
}

inline std::vector<std::string> toRows(const Model& m) {
    std::vector<std::string> rows;
    for (const auto& row : m) {
        std::string s;
        for (int v : row) s += v < 0 ? '.' : static_cast<char>('0' + v);
        rows.push_back(s);
    }
    return rows;
}

// Connected same-coloured cells of (r, c) (row * 10 + col), by depth-first search.
inline std::set<int> component(const Model& m, int r, int c) {
    std::set<int> seen;
    if (m[r][c] < 0) return seen;
    std::vector<std::pair<int, int>> stack{{r, c}};
    int colour = m[r][c];
    while (!stack.empty()) {
        auto [y, x] = stack.back();
        stack.pop_back();
        if (y < 0 || y > 9 || x < 0 || x > 9 || m[y][x] != colour || seen.count(y * 10 + x))
            continue;
        seen.insert(y * 10 + x);
        stack.push_back({y - 1, x});
        stack.push_back({y + 1, x});
        stack.push_back({y, x - 1});
        stack.push_back({y, x + 1});
    }
    return seen;
}

// Removes the cells, drops every column's survivors to the bottom in order,
// then packs the non-empty columns to the left in order.
inline Model pop(Model m, const std::set<int>& cells) {
    for (int cell : cells) m[cell / 10][cell % 10] = -1;
    std::vector<std::vector<int>> cols;
    for (int c = 0; c < 10; ++c) {
        std::vector<int> col;  // bottom first
        for (int r = 9; r >= 0; --r)
            if (m[r][c] >= 0) col.push_back(m[r][c]);
        if (!col.empty()) cols.push_back(col);
    }
    Model out;
    for (auto& row : out) row.fill(-1);
    for (size_t c = 0; c < cols.size(); ++c)
        for (size_t k = 0; k < cols[c].size(); ++k) out[9 - k][c] = cols[c][k];
    return out;
}

inline bool hasMove(const Model& m) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            if (m[r][c] < 0) continue;
            if (r < 9 && m[r + 1][c] == m[r][c]) return true;
            if (c < 9 && m[r][c + 1] == m[r][c]) return true;
        }
    return false;
}

inline int tilesLeft(const Model& m) {
    int n = 0;
    for (const auto& row : m)
        for (int v : row) n += v >= 0;
    return n;
}

// Every group of two or more, as its first cell in row-major order.
inline std::vector<std::set<int>> groups(const Model& m) {
    std::vector<std::set<int>> out;
    std::set<int> seen;
    for (int cell = 0; cell < 100; ++cell) {
        if (seen.count(cell)) continue;
        std::set<int> g = component(m, cell / 10, cell % 10);
        seen.insert(g.begin(), g.end());
        if (g.size() >= 2) out.push_back(g);
    }
    return out;
}

}  // namespace gridmodel
