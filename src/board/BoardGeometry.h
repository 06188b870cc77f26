#pragma once
// Where the board's cells sit on the screen, and which cell a touch hits.
// Pure arithmetic on the two configured values, so it is shared by the board,
// its tests and the tools that tap tiles by cell.
#include "engine/base/Geometry.h"

class BoardGeometry {
public:
    BoardGeometry() = default;
    // scale: tile scale (tile pictures are 64 points wide); blankHeight: y of
    // the board's bottom edge.
    BoardGeometry(float scale, float blankHeight);

    float scale() const { return _scale; }
    // Distance between neighbouring cell centres.
    float pitch() const { return _pitch; }
    // Left and bottom edge of the 10 x 10 block.
    float left() const { return _x0; }
    float bottom() const { return _y0; }

    // Centre of cell (row, col); row 0 is the top row.
    eng::Vec2 positionByIndex(int row, int col) const;
    // True when y lies in the board's band, both edges included; x is not
    // tested (taps beside the board still count as board taps).
    bool isTouchStar(const eng::Vec2& p) const;
    // The cell under p, truncating toward zero as the game always has (a
    // point less than a pitch left of the board still maps to column 0).
    // False when the cell lies outside the grid or p is not a finite point.
    bool cellByTouch(const eng::Vec2& p, int& row, int& col) const;
    // Two coordinates count as the same place when closer than half a pitch.
    bool samePlace(float a, float b) const;

private:
    float _scale = 1.0f;
    float _pitch = 64.0f;
    float _x0 = 0.0f;
    float _y0 = 0.0f;
};
