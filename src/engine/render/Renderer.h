#pragma once
// The 2D renderer: nodes hand it textured, vertex-coloured geometry already
// transformed to world (design) coordinates, in tree order; it merges
// consecutive geometry that shares texture, program and blend function into
// one draw call, so draw order is exactly submission order.
//
// Two back ends:
//  - GLES2: real drawing with the GL context current on the calling thread
//    (an ES 2 context on the desktop, WebGL 1 on the web, EGL offscreen in
//    headless pictures). Only GLES2 features are used: client-side vertex
//    arrays, VAOs and desktop GL are avoided on purpose.
//  - Null: no GL call at all, but batching and the counters behave exactly
//    as with GL, so unit tests and benchmarks can check draw calls.
//  - Software: no GL call and no context either; the same batches are
//    rasterised on the CPU (SoftwareRaster) into a framebuffer the renderer
//    owns, which the host shows (softwareFrame()). For desktops without a
//    GPU, where a software GL driver costs far more memory and start-up.
//    Only the two standard programs are known to it; any other program
//    draws as "ShaderPositionTextureColor".
//
// Frame protocol (the director drives it):
//   beginFrame(designSize, pixelW, pixelH); clear(colour);
//   scene->visit(&renderer, identity);   // nodes call drawQuads/drawTriangles
//   endFrame();                           // flushes; stats() are the frame's
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/FrameDiff.h"
#include "engine/render/GLProgram.h"
#include "engine/render/PodList.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture2D.h"

namespace eng {

class BandWorkers;

class Renderer {
public:
    enum class Backend { Null, GLES2, Software };

    // Counters since the last beginFrame().
    struct FrameStats {
        unsigned drawCalls = 0;  // batches flushed (one glDrawElements each)
        size_t quads = 0;        // quads submitted through drawQuads
        size_t triangles = 0;    // all triangles submitted
        size_t vertices = 0;     // all vertices submitted
        // With a kept frame: GL draw calls really made (the batches that touch
        // the damage, once per damaged rectangle, and the copy to the screen).
        unsigned submittedDrawCalls = 0;
    };

    // One flushed batch, kept for the current frame so tests can check what
    // was merged and in which order (cleared by beginFrame). The pointers are
    // for comparing only: after endFrame the objects may be gone.
    struct Batch {
        const Texture2D* texture;
        const GLProgram* program;
        BlendFunc blend;
        size_t indexCount;
        bool scissored;
        Rect scissor;  // world rectangle drawing was limited to, when scissored
    };

    // GLES2 needs the host's context to be current already; when none is,
    // the renderer logs it and runs as Null (check backend()). One GL
    // renderer at a time per process: textures and programs belong to the
    // context of the live one and are rebuilt for the next.
    explicit Renderer(Backend backend = Backend::Null);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Backend backend() const { return _backend; }
    bool isNull() const { return _backend == Backend::Null; }

    // --- frame
    // Maps the design area (0,0)-(designSize) onto a viewport of pixelWidth ×
    // pixelHeight pixels (exact fit: each axis scaled on its own) and resets
    // the frame's counters and the scissor stack.
    void beginFrame(const Size& designSize, int pixelWidth, int pixelHeight);
    // Clears the whole viewport (not limited by scissors).
    void clear(const Color4F& color);
    // Where the viewport sits in the window, in pixels from its bottom-left
    // corner (0, 0 by default): a host that letterboxes the picture moves it
    // off the corner, and the bars around it are drawn black.
    void setScreenOffset(int x, int y);
    int screenOffsetX() const { return _offX; }
    int screenOffsetY() const { return _offY; }
    // The window's size in pixels, which the software framebuffer covers
    // (the viewport at the screen offset, the bars around it black). Until
    // a host sets it, the window is the viewport with bars as wide as the
    // offset on both sides. Other back ends only keep it.
    void setWindowSize(int width, int height);
    // The threads the software back end draws a frame with large damage on
    // (in horizontal bands, the same picture as one thread draws); 1 keeps
    // every frame on the calling thread, 0 (the default) uses up to 4 as
    // the machine has cores. Small frames always stay on the calling thread.
    void setSoftwareThreads(int threads);
    // Flushes what is queued; the frame's stats stay readable until the next beginFrame.
    void endFrame();

    // --- kept frame: the picture stays in an offscreen target between
    // frames; each frame is compared with the one before, only the damaged
    // rectangles are redrawn (the whole frame's geometry, limited to them),
    // and an identical frame draws nothing at all. The Null back end only
    // does the comparing. Off by default: then every frame is drawn whole,
    // straight into the current framebuffer.
    void setKeptFrame(bool on);
    bool isKeptFrame() const { return _kept; }
    // False when the last frame was found identical to the one before (with
    // a kept frame only; otherwise always true): nothing to show or swap.
    bool lastFrameChanged() const { return _changed; }
    // The last frame's damaged rectangles, in pixels (origin bottom left).
    const std::vector<PixelRect>& damage() const { return _damage; }
    // The next frame is redrawn whole (the kept picture may be stale).
    void invalidateKeptFrame() { _forceFull = true; }
    // The host's framebuffer keeps its pixels from frame to frame (the host
    // shows only the damage from it and never swaps, or the platform
    // preserves it): the kept frame is drawn there directly, without the
    // offscreen target and the copy of the whole picture each frame.
    void setKeptInFramebuffer(bool on);
    bool isKeptInFramebuffer() const { return _keptInFramebuffer; }
    // For a surface that shows whatever the framebuffer holds after every
    // frame, drawn or not (Android's GL view swaps after each frame call):
    // with the kept frame in its offscreen target, a frame that changed
    // nothing still copies the kept picture to the framebuffer (one quad).
    // lastFrameChanged() and damage() keep their meaning. Off by default.
    void setStillFramesShown(bool on) { _stillFramesShown = on; }

    // --- geometry (world coordinates, colours premultiplied when the texture is)
    // texture null draws with a 1×1 white texture (untextured colour geometry);
    // program null uses "ShaderPositionTextureColor".
    void drawQuads(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                   const V3F_C4B_T2F_Quad* quads, size_t count);
    // Indexed triangles; indices refer to vertices[0..vertexCount). Geometry
    // with more than 65535 vertices or an out-of-range index is refused (logged).
    void drawTriangles(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                       const V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount);
    // Sends queued geometry to the GPU now (called on every state change).
    void flush();

    // --- clipping: drawing is limited to the intersection of every pushed
    // rectangle (world coordinates). Pops must match pushes; an extra pop is
    // ignored. Geometry the scissor does not cut is drawn unclipped (and may
    // share a batch across the push), geometry wholly outside it is dropped.
    void pushScissor(const Rect& worldRect);
    void popScissor();
    size_t scissorDepth() const { return _scissors.size(); }
    // The rectangle drawing is currently limited to (world coordinates);
    // only meaningful when scissorDepth() > 0.
    Rect currentScissor() const { return _scissors.empty() ? Rect() : _scissors.back(); }

    // On (the default): consecutive geometry that shares texture, program,
    // blend and clip is merged into one draw call. Off: every submission is
    // a draw call of its own, clipped by the scissor exactly as pushed: the
    // reference picture that merged drawing must reproduce.
    void setMergeBatches(bool on) { _merge = on; }
    bool isMergingBatches() const { return _merge; }

    // --- read-back: RGBA of the given window pixel rectangle, rows top to
    // bottom (origin bottom left, as GL counts). False with the Null back
    // end, and for a rectangle outside the software framebuffer.
    bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out);

    // The Software back end's picture of the whole window after endFrame
    // (words 0xAARRGGBB, rows top to bottom); null with the other back ends.
    const SoftwareFrame* softwareFrame() const;

    const FrameStats& stats() const { return _stats; }
    const std::vector<Batch>& batches() const { return _batches; }
    const Size& designSize() const { return _designSize; }
    int pixelWidth() const { return _pixelW; }
    int pixelHeight() const { return _pixelH; }
    Texture2D* whiteTexture() const { return _white.get(); }

private:
    struct PendingBatch {
        RefPtr<Texture2D> texture;
        RefPtr<GLProgram> program;
        BlendFunc blend;
        size_t vertexStart, vertexCount, indexStart, indexCount;  // in _vertices, _indices
        PixelRect bounds;
        bool scissored;
        PixelRect scissor;
        bool clear;
        Color4F clearColor;
        size_t segmentStart, segmentCount;  // its submissions, in _segments
    };
    // One submission within a kept batch: the pixels it can touch and its
    // indices (from the batch's first), so a damaged rectangle redraws only
    // the run of a batch that reaches into it.
    struct Segment {
        PixelRect bounds;
        size_t indexStart, indexCount;
    };

    void flushGL();
    // The blending a batch is drawn with: none when it cannot matter (an
    // opaque texture, opaque vertex colours, the standard program and an
    // alpha blend), which spares a software rasteriser reading back and
    // mixing every pixel under a background picture.
    // True when the batch paints every pixel of rect over whatever lies
    // there: one axis-aligned quad drawn without blending that contains it.
    bool covers(const PendingBatch& b, const PixelRect& rect) const;
    BlendFunc drawnBlend(const Texture2D* texture, const GLProgram* program, const BlendFunc& blend,
                         const V3F_C4B_T2F* vertices, size_t vertexCount) const;
    void submitGL(unsigned texture, GLProgram* program, const BlendFunc& blend,
                  const V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                  size_t indexCount);
    // Adds the submission to this frame's draw list; the pixels it can touch
    // (covered, one pixel more, within the viewport and the scissor).
    PixelRect record(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                     const V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                     size_t indexCount, const PixelRect& covered);
    PixelRect scissorPixels() const;
    PixelRect viewportPixels() const { return PixelRect{0, 0, _pixelW, _pixelH}; }
    bool ensureTarget();
    void releaseTarget();
    void drawKeptFrame();
    void drawKeptFrameSoftware();
    // Calls clearFn(clip, colour) or drawFn(batch, clip, firstIndex,
    // indexCount), in drawing order, for each piece of the frame that the
    // damaged rectangles need redrawn (clip in viewport pixels).
    // Only what lies within `within` (viewport pixels) is drawn.
    template <class ClearFn, class DrawFn>
    void walkDamage(const ClearFn& clearFn, const DrawFn& drawFn, const PixelRect& within) const;
    // Rasterises indices of the batch's vertices with the software back end.
    // With load false the texture's pixels are only read (they were made
    // ready beforehand), as a band worker must.
    void drawSoftware(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                      const V3F_C4B_T2F* vertices, const uint16_t* indices, size_t indexCount,
                      const PixelRect& clip, bool load = true);
    // Sizes the software framebuffer to the window; a new size holds no picture.
    void sizeSoftwareFrame();
    // The scissor a batch is drawn with: off, or the pixel rectangle (and
    // the world rectangle it came from).
    struct Clip {
        bool on = false;
        PixelRect pixels;
        Rect world;
    };
    // The pixels geometry can cover: [floor(min), ceil(max)) of its vertices.
    PixelRect coverage(const V3F_C4B_T2F* vertices, size_t vertexCount) const;
    // The clip geometry covering `covered` needs under the current scissor;
    // false when the scissor hides all of it.
    bool clipFor(const PixelRect& covered, Clip& clip) const;
    void prepareState(Texture2D* texture, GLProgram* program, const BlendFunc& blend, size_t verts,
                      const Clip& clip, const PixelRect& covered);

    Backend _backend;
    Size _designSize{480, 800};
    int _pixelW = 480;
    int _pixelH = 800;
    int _offX = 0;
    int _offY = 0;
    float _mvp[16] = {};

    // The queued batch is _vertices and _indices from these on. Without a
    // kept frame they start at 0 (a flush draws and empties them); with one
    // the lists hold every batch of the frame, which endFrame draws from.
    size_t _batchVertexStart = 0, _batchIndexStart = 0;
    size_t batchVertices() const { return _vertices.size() - _batchVertexStart; }
    size_t batchIndices() const { return _indices.size() - _batchIndexStart; }
    PodList<V3F_C4B_T2F> _vertices;
    PodList<uint16_t> _indices;
    RefPtr<Texture2D> _texture;  // state of the queued batch
    RefPtr<GLProgram> _program;
    BlendFunc _blend;
    bool _merge = true;
    Clip _clip;
    PixelRect _covered;  // pixels the queued batch can cover

    std::vector<Rect> _scissors;
    std::vector<Batch> _batches;
    FrameStats _stats;
    RefPtr<Texture2D> _white;
    RefPtr<GLProgram> _defaultProgram;

    bool _kept = false;
    bool _keptInFramebuffer = false;
    bool _stillFramesShown = false;
    bool _changed = true;
    bool _forceFull = true;
    DrawList _lists[2];
    int _list = 0;  // this frame's list; the other holds the frame before
    PixelRect _batchBounds;
    std::vector<Segment> _segments;
    size_t _batchSegments = 0;  // where the queued batch's segments start
    std::vector<PendingBatch> _pending;
    std::vector<PixelRect> _damage;
    unsigned _fbo = 0;
    unsigned _fboTexture = 0;
    int _fboW = 0, _fboH = 0;

    std::unique_ptr<SoftwareRaster> _soft;
    std::unique_ptr<BandWorkers> _bands;
    int _winW = 0, _winH = 0;  // as the host set them; 0: not set

    unsigned _vbo = 0;
    unsigned _ibo = 0;
    unsigned _epoch = 0;
};

}  // namespace eng
