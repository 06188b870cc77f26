#pragma once
// Wiring between the renderer and the rest of the engine, so hosts need one
// call each:
//  - attachRenderer: the director draws every frame through renderer
//    (begin with the design size mapped onto the frame size, clear, walk,
//    flush).
//  - installSceneDrawers: node kinds that live outside the render module
//    (colour layers) get their geometry drawn by the renderer. Done by
//    attachRenderer; call it directly when visiting a tree by hand.
#include "engine/base/Color.h"

namespace eng {

class Director;
class Renderer;

void installSceneDrawers();
// renderer is not owned; null detaches (the director walks without drawing).
void attachRenderer(Director& director, Renderer* renderer,
                    const Color4F& clearColor = Color4F(0, 0, 0, 1));

}  // namespace eng
