#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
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
    }
}

Renderer::~Renderer() {
    if (_backend == Backend::GLES2 && _epoch == detail::liveGLEpoch()) {
        GLuint bufs[2] = {_vbo, _ibo};
        glDeleteBuffers(2, bufs);
        // Textures and programs of this context are not deleted one by one:
        // the context goes with the renderer, and the epoch tells them to
        // rebuild in the next one.
        detail::endGLEpoch();
    }
}

void Renderer::beginFrame(const Size& designSize, int pixelWidth, int pixelHeight) {
    _designSize = designSize;
    if (_designSize.width <= 0 || _designSize.height <= 0) _designSize = Size(1, 1);
    _pixelW = std::max(pixelWidth, 1);
    _pixelH = std::max(pixelHeight, 1);
    _stats = FrameStats();
    _batches.clear();
    _vertices.clear();
    _indices.clear();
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
        glViewport(0, 0, _pixelW, _pixelH);
        glDisable(GL_SCISSOR_TEST);
    }
}

void Renderer::clear(const Color4F& c) {
    flush();
    if (_backend != Backend::GLES2) return;
    bool scissor = !_scissors.empty();
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissor) applyScissor();
}

void Renderer::endFrame() {
    flush();
    // Let go of the last batch's texture and program, so between frames the
    // renderer keeps nothing alive that the caches were asked to drop.
    _texture = nullptr;
    _program = nullptr;
}

void Renderer::prepareState(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                            size_t verts) {
    if (!texture) texture = _white.get();
    if (!program) program = _defaultProgram.get();
    if (texture != _texture.get() || program != _program.get() || blend != _blend ||
        _vertices.size() + verts > kMaxBatchVertices) {
        flush();
        _texture = texture;
        _program = program;
        _blend = blend;
    }
}

void Renderer::drawQuads(Texture2D* texture, GLProgram* program, const BlendFunc& blend,
                         const V3F_C4B_T2F_Quad* quads, size_t count) {
    if (!quads || count == 0) return;
    _stats.quads += count;
    _stats.triangles += count * 2;
    _stats.vertices += count * 4;
    while (count > 0) {
        // Split very long runs so each batch stays within 16-bit indices.
        prepareState(texture, program, blend, 4);
        size_t room = (kMaxBatchVertices - _vertices.size()) / 4;
        size_t n = std::min(count, room);
        for (size_t i = 0; i < n; ++i) {
            auto base = static_cast<uint16_t>(_vertices.size());
            const V3F_C4B_T2F_Quad& q = quads[i];
            _vertices.push_back(q.bl);
            _vertices.push_back(q.br);
            _vertices.push_back(q.tl);
            _vertices.push_back(q.tr);
            const uint16_t idx[6] = {base,
                                     static_cast<uint16_t>(base + 1),
                                     static_cast<uint16_t>(base + 2),
                                     static_cast<uint16_t>(base + 2),
                                     static_cast<uint16_t>(base + 1),
                                     static_cast<uint16_t>(base + 3)};
            _indices.insert(_indices.end(), idx, idx + 6);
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
    prepareState(texture, program, blend, vertexCount);
    auto base = static_cast<uint16_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i)
        _indices.push_back(static_cast<uint16_t>(base + indices[i]));
    _stats.triangles += indexCount / 3;
    _stats.vertices += vertexCount;
}

void Renderer::flush() {
    if (_indices.empty()) {
        _vertices.clear();
        return;
    }
    _batches.push_back(Batch{_texture.get(), _program.get(), _blend, _indices.size(),
                             !_scissors.empty(), currentScissor()});
    ++_stats.drawCalls;
    if (_backend == Backend::GLES2) flushGL();
    _vertices.clear();
    _indices.clear();
}

void Renderer::flushGL() {
    GLProgram* prog = _program.get();
    if (!prog || !prog->ensureLinked()) return;  // logged by the program
    GLuint tex = _texture ? _texture->ensureUploaded() : 0;

    glUseProgram(prog->glName());
    if (prog->mvpLocation() >= 0) glUniformMatrix4fv(prog->mvpLocation(), 1, GL_FALSE, _mvp);
    if (prog->textureLocation() >= 0) glUniform1i(prog->textureLocation(), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);

    if (_blend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(_blend.src, _blend.dst);
    }

    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(V3F_C4B_T2F)),
                 _vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_indices.size() * sizeof(uint16_t)), _indices.data(),
                 GL_STREAM_DRAW);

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
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

void Renderer::pushScissor(const Rect& worldRect) {
    flush();
    Rect r = worldRect;
    if (r.size.width < 0 || r.size.height < 0) r = Rect();
    if (!_scissors.empty()) r = _scissors.back().intersection(r);
    _scissors.push_back(r);
    applyScissor();
}

void Renderer::popScissor() {
    if (_scissors.empty()) return;
    flush();
    _scissors.pop_back();
    applyScissor();
}

void Renderer::applyScissor() {
    if (_backend != Backend::GLES2) return;
    if (_scissors.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& r = _scissors.back();
    float sx = static_cast<float>(_pixelW) / _designSize.width;
    float sy = static_cast<float>(_pixelH) / _designSize.height;
    // Round outward so a clip rect on pixel boundaries keeps its edge pixels.
    int x0 = static_cast<int>(std::floor(r.getMinX() * sx + 0.001f));
    int y0 = static_cast<int>(std::floor(r.getMinY() * sy + 0.001f));
    int x1 = static_cast<int>(std::ceil(r.getMaxX() * sx - 0.001f));
    int y1 = static_cast<int>(std::ceil(r.getMaxY() * sy - 0.001f));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

bool Renderer::readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out) {
    out.clear();
    if (_backend != Backend::GLES2 || width <= 0 || height <= 0) return false;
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
