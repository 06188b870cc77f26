#pragma once
// Programs by name. The built-in programs are registered on first use of the
// cache, so game code can always ask for them:
//   "ShaderPositionTextureColor"      colour = vertex colour × texel
//   "ShaderPositionTextureColorGray"  the same, turned grey:
//                                     g = 0.299 r + 0.587 g + 0.114 b, alpha kept
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"

namespace eng {

class ShaderCache {
public:
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
    static constexpr const char* kPositionTextureColorGray = "ShaderPositionTextureColorGray";

    static ShaderCache& getInstance();

    // The program registered under key, or null.
    GLProgram* getGLProgram(const std::string& key) const;
    // Registers (retains) program under key, replacing an earlier one; null removes the key.
    void addGLProgram(GLProgram* program, const std::string& key);
    // Drops every program and registers the built-ins again.
    void reset();

    // The built-in sources (GLSL ES 1.00, also valid WebGL 1).
    static const char* positionTextureColorVertex();
    static const char* positionTextureColorFragment();
    static const char* positionTextureColorGrayFragment();

private:
    ShaderCache();
    void loadDefaults();
    std::map<std::string, RefPtr<GLProgram>> _programs;
};

}  // namespace eng
