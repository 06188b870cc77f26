/*
 * Keeps shader sources and builds a GL program from them on demand, once for each context
 * generation. Creation only stores the two strings; ensureLinked() compiles and links them and
 * records the outcome in _program, _failed and _epoch, which later calls answer from while the
 * generation stays the same. The uniform locations are valid only after it has returned true.
 */
#include "engine/render/GLProgram.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLContextEpoch.h"

namespace eng {

namespace {

// Returns a shader the caller must delete, or 0 with the reason in errorLog and nothing left to
// delete.
GLuint compile(GLenum kind, const std::string& source, std::string& errorLog) {
    GLuint shader = glCreateShader(kind);
    if (!shader) {
        errorLog = "glCreateShader failed";
        return 0;
    }
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
        errorLog = std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + buf.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram* GLProgram::createWithSources(const std::string& vs, const std::string& fs) {
    auto* p = new GLProgram();
    if (!p->initWithSources(vs, fs)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool GLProgram::initWithSources(const std::string& vs, const std::string& fs) {
    if (vs.empty() || fs.empty()) return false;
    _vertexSource = vs;
    _fragmentSource = fs;
    return true;
}

GLProgram::~GLProgram() {
    releaseGL();
}

void GLProgram::releaseGL() {
    // A name from an older generation is only forgotten: in the live context the same number may
    // belong to another program.
    if (_program && _epoch == detail::liveGLEpoch()) glDeleteProgram(_program);
    _program = 0;
    _uMVP = _uTexture = -1;
    _epoch = 0;
}

bool GLProgram::ensureLinked() {
    unsigned live = detail::liveGLEpoch();
    if (live == 0) return false;
    // Failure is remembered as well: _epoch is set before the build, so sources that do not
    // compile are tried and logged once in a generation, not at every call.
    if (_epoch == live) return _program != 0 && !_failed;
    // A program from a previous context (or none yet): build it now.
    _program = 0;
    _failed = false;
    _errorLog.clear();
    _epoch = live;

    GLuint vs = compile(GL_VERTEX_SHADER, _vertexSource, _errorLog);
    // Skipped after a vertex failure, so _errorLog keeps that first message.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, _fragmentSource, _errorLog) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        _failed = true;
        log("GLProgram: shader did not compile: %s", _errorLog.c_str());
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Bindings take effect at the next link, so they must come before glLinkProgram.
    glBindAttribLocation(prog, kAttribPosition, kAttribPositionName);
    glBindAttribLocation(prog, kAttribColor, kAttribColorName);
    glBindAttribLocation(prog, kAttribTexCoord, kAttribTexCoordName);
    glLinkProgram(prog);
    // The shaders are owned by the program from here on.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(prog, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
        _errorLog = std::string("link: ") + buf.data();
        // Also frees both shaders, which were only marked for deletion while attached.
        glDeleteProgram(prog);
        _failed = true;
        log("GLProgram: program did not link: %s", _errorLog.c_str());
        return false;
    }
    _program = prog;
    _uMVP = glGetUniformLocation(prog, kUniformMVPName);
    _uTexture = glGetUniformLocation(prog, kUniformTextureName);
    return true;
}

}  // namespace eng
