#pragma once
// Vertices and quads as the scene hands them to the renderer, for tests
// that draw geometry by hand.
#include "engine/render/RenderTypes.h"

namespace eng::test {

inline V3F_C4B_T2F vert(float x, float y, Color4B c = Color4B(), float u = 0.5f, float v = 0.5f) {
    V3F_C4B_T2F p;
    p.x = x;
    p.y = y;
    p.color = c;
    p.u = u;
    p.v = v;
    return p;
}

// The upright rectangle (x0, y0)-(x1, y1) showing a whole texture the right
// way up (texture row 0 at the top).
inline V3F_C4B_T2F_Quad quad(float x0, float y0, float x1, float y1, Color4B c = Color4B()) {
    V3F_C4B_T2F_Quad q;
    q.bl = vert(x0, y0, c, 0, 1);
    q.br = vert(x1, y0, c, 1, 1);
    q.tl = vert(x0, y1, c, 0, 0);
    q.tr = vert(x1, y1, c, 1, 0);
    return q;
}

}  // namespace eng::test
