#pragma once
// A shader program: vertex + fragment source, compiled and linked lazily the
// first time a GL renderer uses it. Without GL (null renderer, unit tests) a
// program is only its sources and name, which is all the scene code needs.
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class GLProgram : public Ref {
public:
    // Attribute locations every program is linked with (the vertex layout of
    // V3F_C4B_T2F): position, colour, texture coordinate.
    static constexpr unsigned kAttribPosition = 0;
    static constexpr unsigned kAttribColor = 1;
    static constexpr unsigned kAttribTexCoord = 2;
    // Names used in the sources for those and for the two uniforms.
    static constexpr const char* kAttribPositionName = "a_position";
    static constexpr const char* kAttribColorName = "a_color";
    static constexpr const char* kAttribTexCoordName = "a_texCoord";
    static constexpr const char* kUniformMVPName = "u_MVPMatrix";
    static constexpr const char* kUniformTextureName = "u_texture";

    // Autoreleased program from GLSL ES 1.00 sources; null when a source is empty.
    static GLProgram* createWithSources(const std::string& vertexSource,
                                        const std::string& fragmentSource);
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    ~GLProgram() override;

    const std::string& vertexSource() const { return _vertexSource; }
    const std::string& fragmentSource() const { return _fragmentSource; }

    // --- GL side; call only with the GL renderer's context current.
    // Compiles and links if not done in the current context. False when the
    // driver rejects the program (the reason is in errorLog() and the log).
    bool ensureLinked();
    unsigned glName() const { return _program; }
    int mvpLocation() const { return _uMVP; }
    int textureLocation() const { return _uTexture; }
    const std::string& errorLog() const { return _errorLog; }

private:
    friend class Renderer;
    void releaseGL();

    std::string _vertexSource;
    std::string _fragmentSource;
    std::string _errorLog;
    unsigned _program = 0;
    int _uMVP = -1;
    int _uTexture = -1;
    unsigned _epoch = 0;  // GL context generation the program object belongs to
    bool _failed = false;
};

}  // namespace eng
