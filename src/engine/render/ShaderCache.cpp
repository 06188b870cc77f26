#include "engine/render/ShaderCache.h"

namespace eng {

namespace {

const char kVertex[] = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char kFragment[] = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Colours are premultiplied, so the grey of the premultiplied colour is the
// premultiplied grey: no need to divide by alpha first.
const char kGrayFragment[] = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";

}  // namespace

ShaderCache& ShaderCache::getInstance() {
    static ShaderCache cache;
    return cache;
}

ShaderCache::ShaderCache() {
    loadDefaults();
}

const char* ShaderCache::positionTextureColorVertex() {
    return kVertex;
}
const char* ShaderCache::positionTextureColorFragment() {
    return kFragment;
}
const char* ShaderCache::positionTextureColorGrayFragment() {
    return kGrayFragment;
}

void ShaderCache::loadDefaults() {
    // Built with new (not create) so nothing lands in an autorelease pool
    // before the host has a frame loop; RefPtr takes its own reference.
    auto make = [](const char* vs, const char* fs) {
        auto* p = new GLProgram();
        p->initWithSources(vs, fs);
        RefPtr<GLProgram> owned(p);
        p->release();
        return owned;
    };
    _programs[kPositionTextureColor] = make(kVertex, kFragment);
    _programs[kPositionTextureColorGray] = make(kVertex, kGrayFragment);
}

GLProgram* ShaderCache::getGLProgram(const std::string& key) const {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second.get();
}

void ShaderCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!program) {
        _programs.erase(key);
        return;
    }
    _programs[key] = program;
}

void ShaderCache::reset() {
    _programs.clear();
    loadDefaults();
}

}  // namespace eng
