#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/BandWorkers.h"
#include "engine/render/GLContextEpoch.h"
#include "engine/render/ShaderCache.h"

namespace eng {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{blend::SRC_ALPHA, blend::ONE};
const BlendFunc BlendFunc::DISABLE{blend::ONE, blend::ZERO};

namespace detail {
namespace {
unsigned g_live = 0;
unsigned g_next = 0;
}  // namespace
unsigned liveGLEpoch() {
    return g_live;
}
unsigned beginGLEpoch() {
    g_live = ++g_next;
    return g_live;
}
void endGLEpoch() {
    g_live = 0;
}
}  // namespace detail

namespace {
// uint16 indices: one batch holds at most this many vertices.
constexpr size_t kMaxBatchVertices = 65535;
constexpr size_t kReserveVertices = 4096 * 4;
// Damage is merged into this many rectangles at most; each costs one pass
// over the batches that touch it. On the CPU a pass is cheap and pixels are
// not: enough for the tiles of a large hint group, each a rectangle of its
// own where their union would waste pixels. On GL each pass is a draw call
// per batch, which costs about what the pixels it saves do.
constexpr size_t kMaxDamageRects = 16;
constexpr size_t kMaxDamageRectsGL = 2;

uint8_t unitByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
// A clear colour as GL stores it: scaled in float, halves to even.
uint32_t argbOf(const Color4F& c) {
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return SoftwareRaster::toArgb(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}
}  // namespace

Renderer::Renderer(Backend backend) : _backend(backend) {
    _vertices.reserve(kReserveVertices);
    _indices.reserve(kReserveVertices / 4 * 6);
    _batches.reserve(64);
    _scissors.reserve(8);
    const uint8_t white[4] = {255, 255, 255, 255};
    auto* tex = new Texture2D();
    tex->initWithRGBA(white, sizeof white, 1, 1, true);
    _white = tex;
    tex->release();
    _defaultProgram = ShaderCache::getInstance().getGLProgram(ShaderCache::kPositionTextureColor);

    if (_backend == Backend::GLES2) {
        if (glGetString(GL_VERSION) == nullptr) {
            log("Renderer: no current GL context, drawing nothing (null renderer)");
            _backend = Backend::Null;
            return;
        }
        _epoch = detail::beginGLEpoch();
        GLuint bufs[2] = {0, 0};
        glGenBuffers(2, bufs);
        _vbo = bufs[0];
        _ibo = bufs[1];
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    } else if (_backend == Backend::Software) {
        _soft = std::make_unique<SoftwareRaster>();
        _bands = std::make_unique<BandWorkers>();
        sizeSoftwareFrame();
    }
}

Renderer::~Renderer() {
    if (_backend == Backend::GLES2 && _epoch == detail::liveGLEpoch()) {
        releaseTarget();
        GLuint bufs[2] = {_vbo, _ibo};
        glDeleteBuffers(2, bufs);
        // Textures and programs of this context are not deleted one by one:
        // the context goes with the renderer, and the epoch tells them to
        // rebuild in the next one.
        detail::endGLEpoch();
    }
}

void Renderer::beginFrame(const Size& designSize, int pixelWidth, int pixelHeight) {
    Size design = designSize;
    if (design.width <= 0 || design.height <= 0) design = Size(1, 1);
    const int w = std::max(pixelWidth, 1), h = std::max(pixelHeight, 1);
    // Another mapping moves every pixel: the kept picture is of no use.
    if (w != _pixelW || h != _pixelH || design.width != _designSize.width ||
        design.height != _designSize.height)
        _forceFull = true;
    _designSize = design;
    _pixelW = w;
    _pixelH = h;
    _lists[_list].clear();
    _pending.clear();
    _batchBounds = PixelRect();
    _segments.clear();
    _batchSegments = 0;
    _clip = Clip();
    _covered = PixelRect();
    _changed = true;
    _stats = FrameStats();
    _batches.clear();
    _vertices.clear();
    _indices.clear();
    _batchVertexStart = _batchIndexStart = 0;
    _scissors.clear();

    // Orthographic projection of the design area to clip space (column major).
    std::memset(_mvp, 0, sizeof _mvp);
    _mvp[0] = 2.0f / _designSize.width;
    _mvp[5] = 2.0f / _designSize.height;
    _mvp[10] = -1.0f;
    _mvp[12] = -1.0f;
    _mvp[13] = -1.0f;
    _mvp[15] = 1.0f;

    if (_backend == Backend::GLES2) {
        glViewport(_offX, _offY, _pixelW, _pixelH);
        glDisable(GL_SCISSOR_TEST);
    }
    if (_soft) sizeSoftwareFrame();
}

void Renderer::setWindowSize(int width, int height) {
    _winW = std::max(width, 0);
    _winH = std::max(height, 0);
}

void Renderer::sizeSoftwareFrame() {
    const int w = _winW > 0 ? _winW : _pixelW + 2 * std::max(_offX, 0);
    const int h = _winH > 0 ? _winH : _pixelH + 2 * std::max(_offY, 0);
    if (w == _soft->width() && h == _soft->height()) return;
    _soft->resize(w, h);
    _forceFull = true;  // the new framebuffer holds no picture
}

const SoftwareFrame* Renderer::softwareFrame() const {
    return _soft ? &_soft->frame() : nullptr;
}

void Renderer::setScreenOffset(int x, int y) {
    if (x == _offX && y == _offY) return;
    _offX = x;
    _offY = y;
    _forceFull = true;  // the picture moved on the screen
}

void Renderer::clear(const Color4F& c) {
    flush();
    if (_kept) {
        DrawState state;
        state.clear = true;
        state.clearColor = Color4B(unitByte(c.r), unitByte(c.g), unitByte(c.b), unitByte(c.a));
        _lists[_list].add(state, nullptr, 0, nullptr, 0, viewportPixels());
        _pending.push_back(PendingBatch{nullptr, nullptr, BlendFunc::DISABLE, 0, 0, 0, 0,
                                        viewportPixels(), false, PixelRect(), true, c, 0, 0});
        return;
    }
    if (_soft) {
        // As glClear: the whole window, bars included.
        _soft->fill(PixelRect{0, 0, _soft->width(), _soft->height()}, argbOf(c));
        return;
    }
    if (_backend != Backend::GLES2) return;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::endFrame() {
    flush();
    if (_kept) {
        if (_backend == Backend::GLES2 && !_keptInFramebuffer && !ensureTarget()) {
            // No offscreen target on this driver: draw whole frames as before.
            log("Renderer: no offscreen target; every frame is drawn whole");
            _kept = false;
            _damage.assign(1, viewportPixels());
            drawKeptFrame();
        } else {
            if (_forceFull) {
                _damage.assign(1, viewportPixels());
            } else {
                findDamage(_lists[_list ^ 1], _lists[_list],
                           _backend == Backend::GLES2 ? kMaxDamageRectsGL : kMaxDamageRects,
                           _damage);
            }
            _changed = !_damage.empty();
            const bool shownAnyway = _stillFramesShown && !_keptInFramebuffer;
            if ((_changed || shownAnyway) && _backend == Backend::GLES2) drawKeptFrame();
            if (_changed && _soft) drawKeptFrameSoftware();
            _forceFull = false;
            _list ^= 1;
        }
        _pending.clear();
        _vertices.clear();
        _indices.clear();
        _batchVertexStart = _batchIndexStart = 0;
        _segments.clear();
        _batchSegments = 0;
    }
    // Let go of the last batch's texture and program, so between frames the
    // renderer keeps nothing alive that the caches were asked to drop.
    _texture = nullptr;
    _program = nullptr;
}

PixelRect Renderer::coverage(const V3F_C4B_T2F* vertices, size_t vertexCount) const {
    // Two runs of minima and maxima side by side (a quad's two edges), both
    // started from the first vertex, then joined: later NaNs are passed
    // over and a NaN first vertex shows, as in one run.
    float minX = vertices[0].x, maxX = vertices[0].x, minY = vertices[0].y, maxY = vertices[0].y;
    float minX2 = minX, maxX2 = maxX, minY2 = minY, maxY2 = maxY;
    size_t i = 1;
    for (; i + 1 < vertexCount; i += 2) {
        const V3F_C4B_T2F& a = vertices[i];
        const V3F_C4B_T2F& b = vertices[i + 1];
        minX = std::min(minX, a.x);
        maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y);
        maxY = std::max(maxY, a.y);
        minX2 = std::min(minX2, b.x);
        maxX2 = std::max(maxX2, b.x);
        minY2 = std::min(minY2, b.y);
        maxY2 = std::max(maxY2, b.y);
    }
    if (i < vertexCount) {
        minX = std::min(minX, vertices[i].x);
        maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y);
        maxY = std::max(maxY, vertices[i].y);
    }
    minX = std::min(minX, minX2);
    maxX = std::max(maxX, maxX2);
    minY = std::min(minY, minY2);
    maxY = std::max(maxY, maxY2);
    // NaN positions: assume anything.
    if (!(minX == minX) || !(minY == minY) || !(maxX == maxX) || !(maxY == maxY))
        return PixelRect{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    const float sx = static_cast<float>(_pixelW) / _designSize.width;
    const float sy = static_cast<float>(_pixelH) / _designSize.height;
    auto lo = [](float v) { return static_cast<int>(std::floor(std::max(v, -1e9f))); };
    auto hi = [](float v) { return static_cast<int>(std::ceil(std::min(v, 1e9f))); };
    return PixelRect{lo(minX * sx), lo(minY * sy), hi(maxX * sx), hi(maxY * sy)};
}

bool Renderer::clipFor(const PixelRect& covered, Clip& clip) const {
    clip = Clip();
    if (_scissors.empty()) return true;
    const PixelRect s = scissorPixels();
    if (!_merge) {
        clip = Clip{true, s, _scissors.back()};
        return true;
    }
    // Every pixel the geometry can cover lies in `covered`: when that is
    // inside the scissor, the scissor changes nothing and the geometry may
    // share a batch with unclipped neighbours; when it is outside, nothing
    // of it would show.
    if (!covered.intersects(s)) return false;
    if (covered.intersect(s) == covered) return true;
    clip.on = true;
    clip.pixels = s;
    clip.world = _scissors.back();
    return true;
}

void Renderer::prepareState(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                            size_t verts, const Clip& clip, const PixelRect& covered) {
    if (!texture) texture = _white.get();
    if (!program) program = _defaultProgram.get();
    // Clips are compatible when they are equal, or when the side without
    // one lies wholly inside the other's: then drawing it clipped changes
    // none of its pixels.
    bool clipFits =
        batchVertices() == 0 || (clip.on == _clip.on && (!clip.on || clip.pixels == _clip.pixels));
    bool widen = false;
    if (!clipFits && !clip.on) {
        clipFits = covered.intersect(_clip.pixels) == covered;
    } else if (!clipFits && !_clip.on) {
        clipFits = _covered.intersect(clip.pixels) == _covered;
        widen = clipFits;
    }
    if (texture != _texture.get() || program != _program.get() || blend != _blend || !clipFits ||
        !_merge || batchVertices() + verts > kMaxBatchVertices) {
        flush();
        _texture = texture;
        _program = program;
        _blend = blend;
        _clip = clip;
        _covered = covered;
        return;
    }
    if (widen || batchVertices() == 0) _clip = clip;
    _covered = batchVertices() == 0 ? covered : _covered.unite(covered);
}

void Renderer::drawQuads(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                         const V3F_C4B_T2F_Quad* quads, size_t count) {
    if (!quads || count == 0) return;
    _stats.quads += count;
    _stats.triangles += count * 2;
    _stats.vertices += count * 4;
    // Quads are four vertices in a row; their indices are implied.
    static_assert(sizeof(V3F_C4B_T2F_Quad) == 4 * sizeof(V3F_C4B_T2F), "packed quads");
    const PixelRect covered = coverage(&quads[0].bl, count * 4);
    PixelRect bounds;
    if (_kept)
        bounds = record(texture, program, blend, &quads[0].bl, count * 4, nullptr, 0, covered);
    Clip clip;
    if (!clipFor(covered, clip)) return;
    while (count > 0) {
        // Split very long runs so each batch stays within 16-bit indices.
        prepareState(texture, program, blend, 4, clip, covered);
        _batchBounds = _batchBounds.unite(bounds);
        size_t room = (kMaxBatchVertices - batchVertices()) / 4;
        size_t n = std::min(count, room);
        if (_kept) _segments.push_back(Segment{bounds, batchIndices(), n * 6});
        const size_t first = batchVertices();
        _vertices.append(&quads[0].bl, n * 4);
        uint16_t* idx = _indices.extend(n * 6);
        for (size_t i = 0; i < n; ++i, idx += 6) {
            const auto base = static_cast<uint16_t>(first + i * 4);
            idx[0] = base;
            idx[1] = static_cast<uint16_t>(base + 1);
            idx[2] = static_cast<uint16_t>(base + 2);
            idx[3] = static_cast<uint16_t>(base + 2);
            idx[4] = static_cast<uint16_t>(base + 1);
            idx[5] = static_cast<uint16_t>(base + 3);
        }
        quads += n;
        count -= n;
    }
}

void Renderer::drawTriangles(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                             const V3F_C4B_T2F* vertices, size_t vertexCount,
                             const uint16_t* indices, size_t indexCount) {
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    if (vertexCount > kMaxBatchVertices) {
        log("Renderer: refused %zu vertices in one draw (limit %zu)", vertexCount,
            kMaxBatchVertices);
        return;
    }
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            log("Renderer: refused triangles with index %u of %zu vertices", indices[i],
                vertexCount);
            return;
        }
    }
    indexCount -= indexCount % 3;
    _stats.triangles += indexCount / 3;
    _stats.vertices += vertexCount;
    const PixelRect covered = coverage(vertices, vertexCount);
    PixelRect bounds;
    if (_kept)
        bounds =
            record(texture, program, blend, vertices, vertexCount, indices, indexCount, covered);
    Clip clip;
    if (!clipFor(covered, clip)) return;
    prepareState(texture, program, blend, vertexCount, clip, covered);
    _batchBounds = _batchBounds.unite(bounds);
    if (_kept) _segments.push_back(Segment{bounds, batchIndices(), indexCount});
    auto base = static_cast<uint16_t>(batchVertices());
    _vertices.append(vertices, vertexCount);
    uint16_t* out = _indices.extend(indexCount);
    for (size_t i = 0; i < indexCount; ++i) out[i] = static_cast<uint16_t>(base + indices[i]);
}

void Renderer::flush() {
    if (batchIndices() == 0) {
        _vertices.truncate(_batchVertexStart);
        return;
    }
    _batches.push_back(
        Batch{_texture.get(), _program.get(), _blend, batchIndices(), _clip.on, _clip.world});
    ++_stats.drawCalls;
    if (_kept) {
        // Held until endFrame knows what changed; its vertices stay where
        // they were queued.
        _pending.push_back(PendingBatch{_texture, _program, _blend, _batchVertexStart,
                                        batchVertices(), _batchIndexStart, batchIndices(),
                                        _batchBounds, _clip.on, _clip.pixels, false, Color4F(),
                                        _batchSegments, _segments.size() - _batchSegments});
        _batchVertexStart = _vertices.size();
        _batchIndexStart = _indices.size();
    } else {
        if (_backend == Backend::GLES2) {
            flushGL();
        } else if (_soft) {
            ++_stats.submittedDrawCalls;
            drawSoftware(_texture.get(), _program.get(),
                         drawnBlend(_texture.get(), _program.get(), _blend, _vertices.data(),
                                    _vertices.size()),
                         _vertices.data(), _indices.data(), _indices.size(),
                         _clip.on ? _clip.pixels.intersect(viewportPixels()) : viewportPixels());
        }
        _vertices.clear();
        _indices.clear();
    }
    _batchBounds = PixelRect();
    _batchSegments = _segments.size();
    _clip = Clip();
}

PixelRect Renderer::record(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                           const V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                           size_t indexCount, const PixelRect& covered) {
    // One pixel more on every side: linear filtering and rasterisation
    // rules can colour a pixel whose centre lies just outside.
    PixelRect bounds{covered.x0 - 1, covered.y0 - 1, covered.x1 + 1, covered.y1 + 1};
    bounds = bounds.intersect(viewportPixels());
    DrawState state;
    state.texture = (texture ? texture : _white.get())->getSerial();
    state.program = program ? program : _defaultProgram.get();
    state.blend = blend;
    state.scissored = !_scissors.empty();
    if (state.scissored) {
        state.scissor = scissorPixels();
        bounds = bounds.intersect(state.scissor);
    }
    _lists[_list].add(state, vertices, vertexCount, indices, indexCount, bounds);
    return bounds;
}

void Renderer::setKeptInFramebuffer(bool on) {
    if (on == _keptInFramebuffer) return;
    _keptInFramebuffer = on;
    _forceFull = true;
    if (on && _backend == Backend::GLES2) releaseTarget();
}

void Renderer::setKeptFrame(bool on) {
    if (on == _kept) return;
    _kept = on;
    _forceFull = true;
    _changed = true;
    _lists[0].clear();
    _lists[1].clear();
    _damage.clear();
    if (!on && _backend == Backend::GLES2) releaseTarget();
}

bool Renderer::ensureTarget() {
    if (_fbo && _fboW == _pixelW && _fboH == _pixelH) return true;
    releaseTarget();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _pixelW, _pixelH, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    _fbo = fbo;
    _fboTexture = tex;
    _fboW = _pixelW;
    _fboH = _pixelH;
    if (!complete) {
        releaseTarget();
        return false;
    }
    _forceFull = true;  // a new target holds no picture yet
    return true;
}

void Renderer::releaseTarget() {
    if (_fbo) {
        GLuint f = _fbo;
        glDeleteFramebuffers(1, &f);
    }
    if (_fboTexture) {
        GLuint t = _fboTexture;
        glDeleteTextures(1, &t);
    }
    _fbo = _fboTexture = 0;
    _fboW = _fboH = 0;
}

template <class ClearFn, class DrawFn>
void Renderer::walkDamage(const ClearFn& clearFn, const DrawFn& drawFn,
                          const PixelRect& within) const {
    for (const PixelRect& whole : _damage) {
        const PixelRect rect = whole.intersect(within);
        if (rect.empty()) continue;
        // What an opaque picture covers whole (a background) need not be
        // drawn first: the rectangle's drawing starts at the last one.
        size_t start = 0;
        for (size_t i = _pending.size(); i-- > 0;) {
            if (covers(_pending[i], whole)) {
                start = i;
                break;
            }
        }
        for (size_t i = start; i < _pending.size(); ++i) {
            const PendingBatch& b = _pending[i];
            if (!b.bounds.intersects(rect)) continue;
            const PixelRect clip = b.scissored ? rect.intersect(b.scissor) : rect;
            if (clip.empty()) continue;
            if (b.clear) {
                clearFn(clip, b.clearColor);
                continue;
            }
            // Only the run of submissions from the first to the last that
            // reaches into the rectangle; a batch with none there is skipped.
            size_t first = b.segmentCount, last = 0;
            for (size_t k = 0; k < b.segmentCount; ++k) {
                if (!_segments[b.segmentStart + k].bounds.intersects(clip)) continue;
                if (first == b.segmentCount) first = k;
                last = k;
            }
            if (first == b.segmentCount) continue;
            const Segment& from = _segments[b.segmentStart + first];
            const Segment& to = _segments[b.segmentStart + last];
            drawFn(b, clip, b.indexStart + from.indexStart,
                   to.indexStart + to.indexCount - from.indexStart);
        }
    }
}

void Renderer::drawKeptFrame() {
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    if (_fbo) glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Drawn straight to the screen (no offscreen target), the picture sits
    // at the screen offset; in the target it starts at its corner.
    const int ox = _fbo ? 0 : _offX, oy = _fbo ? 0 : _offY;
    if (!_fbo && _forceFull) {
        // A whole new picture on the screen itself: the bars around a moved
        // or resized picture are cleared with it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(ox, oy, _pixelW, _pixelH);
    glEnable(GL_SCISSOR_TEST);
    walkDamage(
        [&](const PixelRect& clip, const Color4F& c) {
            glScissor(clip.x0 + ox, clip.y0 + oy, clip.x1 - clip.x0, clip.y1 - clip.y0);
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT);
        },
        [&](const PendingBatch& b, const PixelRect& clip, size_t first, size_t count) {
            glScissor(clip.x0 + ox, clip.y0 + oy, clip.x1 - clip.x0, clip.y1 - clip.y0);
            const V3F_C4B_T2F* vertices = &_vertices[b.vertexStart];
            submitGL(b.texture->ensureUploaded(), b.program.get(),
                     drawnBlend(b.texture.get(), b.program.get(), b.blend, vertices, b.vertexCount),
                     vertices, b.vertexCount, &_indices[first], count);
        },
        viewportPixels());
    glDisable(GL_SCISSOR_TEST);
    if (!_fbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    // The whole kept picture to the screen: the buffer behind the window
    // holds nothing certain after a swap, the bars around a moved picture
    // included.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(_offX, _offY, _pixelW, _pixelH);
    V3F_C4B_T2F quad[4];
    const float w = _designSize.width, h = _designSize.height;
    const float corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {0, h, 0, 1}, {w, h, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
        quad[i].u = corners[i][2];
        quad[i].v = corners[i][3];
        quad[i].color = Color4B(255, 255, 255, 255);
    }
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    submitGL(_fboTexture, _defaultProgram.get(), BlendFunc::DISABLE, quad, 4, idx, 6);
}

void Renderer::drawKeptFrameSoftware() {
    // The framebuffer keeps its pixels: only the damage is drawn into it.
    if (_forceFull) _soft->fill(PixelRect{0, 0, _soft->width(), _soft->height()}, 0xFF000000u);
    auto clear = [&](const PixelRect& clip, const Color4F& c) {
        _soft->fill(PixelRect{clip.x0 + _offX, clip.y0 + _offY, clip.x1 + _offX, clip.y1 + _offY},
                    argbOf(c));
    };
    auto draw = [&](bool load, const PendingBatch& b, const PixelRect& clip, size_t first,
                    size_t count) {
        const V3F_C4B_T2F* vertices = &_vertices[b.vertexStart];
        drawSoftware(b.texture.get(), b.program.get(),
                     drawnBlend(b.texture.get(), b.program.get(), b.blend, vertices, b.vertexCount),
                     vertices, &_indices[first], count, clip, load);
    };
    // A frame with large damage is drawn in horizontal bands side by side
    // (a few more bands than threads, so that one full of sparks does not
    // hold up the rest); a small one is not worth waking the workers for.
    constexpr long long kBandedDamage = 64 * 1024;
    constexpr int kBandsPerThread = 4, kMinBandRows = 8;
    long long damaged = 0;
    PixelRect rows;
    for (const PixelRect& r : _damage) {
        damaged += r.area();
        rows = rows.unite(r);
    }
    const int bands =
        _bands->threads() > 1 && damaged >= kBandedDamage
            ? std::min(_bands->threads() * kBandsPerThread, (rows.y1 - rows.y0) / kMinBandRows)
            : 1;
    if (bands <= 1) {
        walkDamage(
            clear,
            [&](const PendingBatch& b, const PixelRect& clip, size_t first, size_t count) {
                ++_stats.submittedDrawCalls;
                draw(true, b, clip, first, count);
            },
            viewportPixels());
        return;
    }
    // The bands only read what they share: every picture they draw is made
    // ready and the draws are counted here first.
    walkDamage([](const PixelRect&, const Color4F&) {},
               [&](const PendingBatch& b, const PixelRect&, size_t, size_t) {
                   ++_stats.submittedDrawCalls;
                   if (!b.clear) (b.texture ? b.texture.get() : _white.get())->ensurePixels();
               },
               viewportPixels());
    _bands->run(bands, [&](int k) {
        const int height = rows.y1 - rows.y0;
        const PixelRect band{rows.x0, rows.y0 + height * k / bands, rows.x1,
                             rows.y0 + height * (k + 1) / bands};
        walkDamage(
            clear,
            [&](const PendingBatch& b, const PixelRect& clip, size_t first, size_t count) {
                draw(false, b, clip, first, count);
            },
            band);
    });
}

void Renderer::setSoftwareThreads(int threads) {
    if (_soft) _bands = std::make_unique<BandWorkers>(threads);
}

void Renderer::drawSoftware(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                            const V3F_C4B_T2F* vertices, const uint16_t* indices, size_t indexCount,
                            const PixelRect& clip, bool load) {
    if (!texture) texture = _white.get();
    const std::vector<uint8_t>& pixels = load ? texture->ensurePixels() : texture->pixels();
    if (pixels.empty()) return;
    SoftwareRaster::Draw d;
    d.vertices = vertices;
    d.indices = indices;
    d.indexCount = indexCount;
    d.texture = SoftwareRaster::Texture{pixels.data(), texture->getPixelsWide(),
                                        texture->getPixelsHigh(), texture->isAntiAliased()};
    d.shading = program && program != _defaultProgram.get() &&
                        program->fragmentSource() == ShaderCache::positionTextureColorGrayFragment()
                    ? SoftwareRaster::Shading::Gray
                    : SoftwareRaster::Shading::Color;
    d.blend = blend;
    d.viewport = SoftwareRaster::Viewport{
        _designSize.width, _designSize.height, _offX, _offY, _pixelW, _pixelH};
    d.clip = PixelRect{clip.x0 + _offX, clip.y0 + _offY, clip.x1 + _offX, clip.y1 + _offY};
    _soft->draw(d);
}

void Renderer::flushGL() {
    if (_clip.on) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(_clip.pixels.x0 + _offX, _clip.pixels.y0 + _offY,
                  _clip.pixels.x1 - _clip.pixels.x0, _clip.pixels.y1 - _clip.pixels.y0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    GLuint tex = _texture ? _texture->ensureUploaded() : 0;
    submitGL(tex, _program.get(),
             drawnBlend(_texture.get(), _program.get(), _blend, _vertices.data(), _vertices.size()),
             _vertices.data(), _vertices.size(), _indices.data(), _indices.size());
}

bool Renderer::covers(const PendingBatch& b, const PixelRect& rect) const {
    // One quad as drawQuads makes it: corners bl, br, tl, tr, two triangles
    // sharing the br-tl diagonal, so together exactly the rectangle.
    if (b.clear || b.vertexCount != 4 || b.indexCount != 6) return false;
    if (b.scissored && !(b.scissor.intersect(rect) == rect)) return false;
    const V3F_C4B_T2F* v = &_vertices[b.vertexStart];
    const uint16_t* idx = &_indices[b.indexStart];
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    if (!std::equal(quad, quad + 6, idx)) return false;
    if (v[0].x != v[2].x || v[1].x != v[3].x || v[0].y != v[1].y || v[2].y != v[3].y ||
        !(v[0].x != v[1].x) || !(v[0].y != v[2].y))
        return false;
    if (drawnBlend(b.texture.get(), b.program.get(), b.blend, v, 4) != BlendFunc::DISABLE)
        return false;
    // The pixels whose centres lie inside, rounded inward.
    const float sx = static_cast<float>(_pixelW) / _designSize.width;
    const float sy = static_cast<float>(_pixelH) / _designSize.height;
    const float x0 = std::min(v[0].x, v[1].x) * sx, x1 = std::max(v[0].x, v[1].x) * sx;
    const float y0 = std::min(v[0].y, v[2].y) * sy, y1 = std::max(v[0].y, v[2].y) * sy;
    return std::ceil(x0) <= rect.x0 && std::ceil(y0) <= rect.y0 && std::floor(x1) >= rect.x1 &&
           std::floor(y1) >= rect.y1;
}

BlendFunc Renderer::drawnBlend(const Texture2D* texture, const GLProgram* program,
                               const BlendFunc& blend, const V3F_C4B_T2F* vertices,
                               size_t vertexCount) const {
    // Both alpha blends give the source itself for a source alpha of 1.
    if (!texture || !texture->isOpaque() || program != _defaultProgram.get() ||
        (blend != BlendFunc::ALPHA_PREMULTIPLIED && blend != BlendFunc::ALPHA_NON_PREMULTIPLIED))
        return blend;
    for (size_t i = 0; i < vertexCount; ++i)
        if (vertices[i].color.a != 255) return blend;
    return BlendFunc::DISABLE;
}

void Renderer::submitGL(unsigned tex, GLProgram* prog, const BlendFunc& blendFunc,
                        const V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                        size_t indexCount) {
    if (!prog || !prog->ensureLinked()) return;  // logged by the program
    ++_stats.submittedDrawCalls;
    glUseProgram(prog->glName());
    if (prog->mvpLocation() >= 0) glUniformMatrix4fv(prog->mvpLocation(), 1, GL_FALSE, _mvp);
    if (prog->textureLocation() >= 0) glUniform1i(prog->textureLocation(), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);

    if (blendFunc == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(blendFunc.src, blendFunc.dst);
    }

    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(V3F_C4B_T2F)),
                 vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)),
                 indices, GL_STREAM_DRAW);

    const GLsizei stride = sizeof(V3F_C4B_T2F);
    glEnableVertexAttribArray(GLProgram::kAttribPosition);
    glEnableVertexAttribArray(GLProgram::kAttribColor);
    glEnableVertexAttribArray(GLProgram::kAttribTexCoord);
    glVertexAttribPointer(GLProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, x)));
    glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, color)));
    glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, u)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
}

void Renderer::pushScissor(const Rect& worldRect) {
    // Nothing is flushed here: each draw takes the clip it needs (see
    // clipFor), so geometry that the scissor does not cut keeps batching.
    Rect r = worldRect;
    if (r.size.width < 0 || r.size.height < 0) r = Rect();
    if (!_scissors.empty()) r = _scissors.back().intersection(r);
    _scissors.push_back(r);
}

void Renderer::popScissor() {
    if (!_scissors.empty()) _scissors.pop_back();
}

PixelRect Renderer::scissorPixels() const {
    if (_scissors.empty()) return viewportPixels();
    const Rect& r = _scissors.back();
    float sx = static_cast<float>(_pixelW) / _designSize.width;
    float sy = static_cast<float>(_pixelH) / _designSize.height;
    // Round outward so a clip rect on pixel boundaries keeps its edge pixels.
    int x0 = static_cast<int>(std::floor(r.getMinX() * sx + 0.001f));
    int y0 = static_cast<int>(std::floor(r.getMinY() * sy + 0.001f));
    int x1 = static_cast<int>(std::ceil(r.getMaxX() * sx - 0.001f));
    int y1 = static_cast<int>(std::ceil(r.getMaxY() * sy - 0.001f));
    return PixelRect{x0, y0, std::max(x1, x0), std::max(y1, y0)};
}

bool Renderer::readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out) {
    out.clear();
    if (width <= 0 || height <= 0) return false;
    if (_soft) {
        flush();
        if (x < 0 || y < 0 || x + width > _soft->width() || y + height > _soft->height())
            return false;
        out.resize(static_cast<size_t>(width) * height * 4);
        uint8_t* o = out.data();
        for (int r = height - 1; r >= 0; --r) {
            for (int c = 0; c < width; ++c) {
                const uint32_t p = _soft->pixel(x + c, y + r);
                *o++ = static_cast<uint8_t>(p >> 16);
                *o++ = static_cast<uint8_t>(p >> 8);
                *o++ = static_cast<uint8_t>(p);
                *o++ = static_cast<uint8_t>(p >> 24);
            }
        }
        return true;
    }
    if (_backend != Backend::GLES2) return false;
    flush();
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    while (glGetError() != GL_NO_ERROR) {
    }  // drop errors left by earlier calls so the check below is about this read
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.resize(raw.size());
    for (int r = 0; r < height; ++r)
        std::memcpy(&out[static_cast<size_t>(r) * row],
                    &raw[static_cast<size_t>(height - 1 - r) * row], row);
    return true;
}

}  // namespace eng
