#pragma once
// Offscreen drawing for tests and screenshots: an OpenGL ES 2 context made
// through EGL without any window (Mesa's surfaceless platform, software
// rendering when there is no GPU), drawing into a framebuffer of a given
// pixel size that can be read back and written as PNG. One at a time per
// process: it owns the process's GL renderer while it lives.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace eng {

class Node;

class OffscreenGL {
public:
    // The back end create()'s renderer draws with: GLES2, or the software
    // back end when GLEAMDROP_OFFSCREEN_RENDERER is "software" (the context
    // stays, for tests that make GL calls of their own), so that every
    // picture test can hold that back end to the same pictures.
    static Renderer::Backend offscreenBackend();
    // A context with a width × height framebuffer, current on this thread,
    // and a renderer for it (GLES2 unless offscreenBackend() says otherwise). Null when no GL can
    // be had here; then *whyNot (if given) says why, for a test's skip message.
    static std::unique_ptr<OffscreenGL> create(int width, int height,
                                               std::string* whyNot = nullptr);
    // The context and its bound framebuffer only, as a window system hands
    // a host a surface: whoever draws brings its own renderer. renderer(),
    // render*(), readPixels(), pixelAt() and writePng() are for create()'s
    // contexts only.
    static std::unique_ptr<OffscreenGL> createBare(int width, int height,
                                                   std::string* whyNot = nullptr);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    Renderer& renderer() { return *_renderer; }
    // GL_RENDERER of the context ("llvmpipe ..." with software Mesa).
    const std::string& rendererName() const { return _glRenderer; }

    // One frame: the design area (designSize points) mapped onto the whole
    // framebuffer, cleared to `clear`, then root's tree drawn.
    void render(Node* root, const Size& designSize, const Color4F& clear = Color4F(0, 0, 0, 1));
    // One frame of the director's running scene (its design size over the
    // whole framebuffer), without stepping it: for pictures of a headless
    // run at any point. Draws only the clear colour when no scene runs.
    void renderRunningScene(const Color4F& clear = Color4F(0, 0, 0, 1));
    // The framebuffer as RGBA rows, top row first.
    std::vector<uint8_t> readPixels();
    // One pixel as 0xRRGGBBAA, x from the left, y from the top (as in the PNG).
    uint32_t pixelAt(int x, int y);
    // Writes the framebuffer to a PNG file (filesystem path); false on failure.
    bool writePng(const std::string& filePath);

private:
    OffscreenGL() = default;
    static std::unique_ptr<OffscreenGL> make(int width, int height, bool withRenderer,
                                             std::string* whyNot);
    bool init(int width, int height, bool withRenderer, std::string& whyNot);

    int _width = 0;
    int _height = 0;
    void* _display = nullptr;  // EGLDisplay
    void* _context = nullptr;  // EGLContext
    void* _surface = nullptr;  // EGLSurface (a 1×1 pbuffer, when surfaceless is not offered)
    unsigned _fbo = 0;
    unsigned _colorTex = 0;
    std::string _glRenderer;
    std::unique_ptr<Renderer> _renderer;
};

}  // namespace eng
