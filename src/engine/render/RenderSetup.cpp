/*
 * Connects a renderer to the director and to the solid quads of LayerColor. attachRenderer()
 * installs the quad drawer and the hooks that open, clear and close each frame; a null renderer
 * takes the hooks off again but leaves the drawer in place, which does nothing when handed null.
 */
#include "engine/render/RenderSetup.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"

namespace eng {

void installSceneDrawers() {
    LayerColor::setSolidQuadDrawer([](Renderer* renderer, const SolidQuad& q) {
        if (!renderer) return;
        V3F_C4B_T2F_Quad quad;
        // The white texture is premultiplied, so the colour must be too.
        Color4B c = premultipliedVertexColor(Color3B(q.color.r, q.color.g, q.color.b), q.color.a);
        V3F_C4B_T2F* corners[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
        for (int i = 0; i < 4; ++i) {
            corners[i]->x = q.corners[i].x;
            corners[i]->y = q.corners[i].y;
            // All four corners sample the same point, so the quad has one flat colour.
            corners[i]->u = 0.5f;
            corners[i]->v = 0.5f;
            corners[i]->color = c;
        }
        renderer->drawQuads(nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1);
    });
}

void attachRenderer(Director& director, Renderer* renderer, const Color4F& clearColor) {
    director.setRenderer(renderer);
    if (!renderer) {
        director.setDrawHooks(nullptr, nullptr);
        director.setFrameChangedCheck(nullptr);
        return;
    }
    installSceneDrawers();
    Director* d = &director;
    // clearColor is copied because the hook outlives this call.
    director.setDrawHooks(
        [d, clearColor](Renderer* r) {
            // Read anew each frame, so a changed size takes effect at the next one.
            Size frame = d->getFrameSize();
            r->beginFrame(d->getWinSize(), static_cast<int>(frame.width),
                          static_cast<int>(frame.height));
            r->clear(clearColor);
        },
        [](Renderer* r) { r->endFrame(); });
    director.setFrameChangedCheck([](Renderer* r) { return r->lastFrameChanged(); });
}

}  // namespace eng
