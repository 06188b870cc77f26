/*
 * Sets up an EGL context without a window, gives it a texture-backed framebuffer, and lets a scene
 * be drawn there and read back as pixels. Both factories go through make, which runs init and
 * drops the half-built object when a step fails; init stores each handle in a member soon after
 * creating it, so the destructor can release whatever was reached. Drawing and reading need the
 * renderer, which createBare leaves out, and they bind the framebuffer again first because other
 * code may have bound a different one.
 */
#include "hosts/headless/OffscreenGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/formats/Image.h"
#include "engine/render/RenderSetup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

// Matches whole names in a space-separated list. Looking for EGL_KHR_image in "EGL_KHR_image_base
// EGL_KHR_image" passes over the first hit, since an underscore follows it, and accepts the
// second. A null list, which EGL returns when a query fails, counts as having no extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

EGLDisplay openDisplay() {
    // Surfaceless first: it needs neither a window system nor a GPU, so it
    // works the same on a developer machine, under xvfb and on CI.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        // An extension function has to be looked up at run time, and the lookup may give null.
        // That, or a display that fails to initialise, falls through to the default display below.
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay d =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

}  // namespace

Renderer::Backend OffscreenGL::offscreenBackend() {
    // The match is exact and case-sensitive; an unset variable or any other value selects GLES2.
    const char* v = std::getenv("GLEAMDROP_OFFSCREEN_RENDERER");
    return v && std::strcmp(v, "software") == 0 ? Renderer::Backend::Software
                                                : Renderer::Backend::GLES2;
}

std::unique_ptr<OffscreenGL> OffscreenGL::create(int width, int height, std::string* whyNot) {
    return make(width, height, true, whyNot);
}

std::unique_ptr<OffscreenGL> OffscreenGL::createBare(int width, int height, std::string* whyNot) {
    return make(width, height, false, whyNot);
}

std::unique_ptr<OffscreenGL> OffscreenGL::make(int width, int height, bool withRenderer,
                                               std::string* whyNot) {
    std::unique_ptr<OffscreenGL> gl(new OffscreenGL());
    std::string reason;
    // On failure gl goes out of scope here, and its destructor frees what init had created so far.
    if (!gl->init(width, height, withRenderer, reason)) {
        if (whyNot) *whyNot = "no offscreen OpenGL ES 2 here: " + reason;
        return nullptr;
    }
    return gl;
}

bool OffscreenGL::init(int width, int height, bool withRenderer, std::string& whyNot) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        whyNot = "bad framebuffer size";
        return false;
    }
    _width = width;
    _height = height;
    EGLDisplay dpy = openDisplay();
    if (dpy == EGL_NO_DISPLAY) {
        whyNot = "EGL has no display (is Mesa's libegl-mesa0 installed?)";
        return false;
    }
    _display = dpy;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        whyNot = "EGL cannot bind the OpenGL ES API";
        return false;
    }
    const char* exts = eglQueryString(dpy, EGL_EXTENSIONS);
    bool surfaceless = hasExtension(exts, "EGL_KHR_surfaceless_context");
    // A surface type of 0 asks for no surface support at all. Leaving the attribute out would not
    // do the same, because EGL then defaults to requiring window support, which a surfaceless
    // display may not offer.
    const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES2_BIT,
                                  EGL_SURFACE_TYPE,
                                  surfaceless ? 0 : EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, hence the separate check of count.
    if (!eglChooseConfig(dpy, configAttrs, &config, 1, &count) || count < 1) {
        whyNot = "no RGBA8 OpenGL ES 2 config";
        return false;
    }
    // Without this attribute EGL would create an OpenGL ES 1 context.
    const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttrs);
    if (ctx == EGL_NO_CONTEXT) {
        whyNot = "eglCreateContext failed";
        return false;
    }
    _context = ctx;
    EGLSurface surf = EGL_NO_SURFACE;
    if (!surfaceless) {
        // The 1 x 1 surface exists just so the context can be made current; the picture goes to
        // the framebuffer below, whatever its size.
        const EGLint pbAttrs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surf = eglCreatePbufferSurface(dpy, config, pbAttrs);
        if (surf == EGL_NO_SURFACE) {
            whyNot = "eglCreatePbufferSurface failed";
            return false;
        }
        _surface = surf;
    }
    if (!eglMakeCurrent(dpy, surf, surf, ctx)) {
        whyNot = "eglMakeCurrent failed";
        return false;
    }
    if (const GLubyte* r = glGetString(GL_RENDERER)) _glRenderer = reinterpret_cast<const char*>(r);

    // Draw into a texture-backed framebuffer of the asked size; RGBA8
    // textures are colour-renderable in every GLES2.
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default minifying filter expects mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    // Stored before the completeness check so that the destructor deletes both objects if it
    // fails.
    _colorTex = tex;
    _fbo = fbo;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        whyNot = "offscreen framebuffer incomplete";
        return false;
    }
    if (!withRenderer) return true;
    // Built last, because it needs the context made current above.
    _renderer = std::make_unique<Renderer>(offscreenBackend());
    installSceneDrawers();
    if (_renderer->isNull()) {
        whyNot = "the renderer found no current context";
        return false;
    }
    return true;
}

OffscreenGL::~OffscreenGL() {
    auto dpy = static_cast<EGLDisplay>(_display);
    // GL deletions act on the current context, and another one may have become current since init.
    // The renderer goes first, while its own context is still there for it to clean up in.
    if (dpy && _context)
        eglMakeCurrent(dpy, static_cast<EGLSurface>(_surface ? _surface : EGL_NO_SURFACE),
                       static_cast<EGLSurface>(_surface ? _surface : EGL_NO_SURFACE),
                       static_cast<EGLContext>(_context));
    _renderer.reset();
    if (_fbo) {
        GLuint f = _fbo;
        glDeleteFramebuffers(1, &f);
    }
    if (_colorTex) {
        GLuint t = _colorTex;
        glDeleteTextures(1, &t);
    }
    if (dpy) {
        // EGL puts off destroying a context or surface that is still current, so both are released
        // from the thread before being destroyed.
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_surface) eglDestroySurface(dpy, static_cast<EGLSurface>(_surface));
        if (_context) eglDestroyContext(dpy, static_cast<EGLContext>(_context));
        // The display stays initialised for the rest of the process: EGL
        // hands out the same display every time anyway, and terminating it
        // unloads the driver, which makes the next context slow to create.
    }
}

// The context must be current on the calling thread. A null root leaves a frame holding just the
// clear colour.
void OffscreenGL::render(Node* root, const Size& designSize, const Color4F& clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    _renderer->beginFrame(designSize, _width, _height);
    _renderer->clear(clear);
    if (root) root->visit(_renderer.get(), AffineTransform::IDENTITY);
    _renderer->endFrame();
}

void OffscreenGL::renderRunningScene(const Color4F& clear) {
    Director* d = Director::getInstance();
    render(d->getRunningScene(), d->getWinSize(), clear);
}

std::vector<uint8_t> OffscreenGL::readPixels() {
    std::vector<uint8_t> out;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    _renderer->readPixels(0, 0, _width, _height, out);
    return out;
}

uint32_t OffscreenGL::pixelAt(int x, int y) {
    // Points outside give 0, the same value as a fully transparent black pixel.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    std::vector<uint8_t> px;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // GL counts rows from the bottom.
    if (!_renderer->readPixels(x, _height - 1 - y, 1, 1, px) || px.size() < 4) return 0;
    // Packed as 0xRRGGBBAA, so opaque red reads as 0xFF0000FF. The casts come before the shifts
    // because a byte of 128 or more shifted by 24 would not fit a signed int.
    return (uint32_t(px[0]) << 24) | (uint32_t(px[1]) << 16) | (uint32_t(px[2]) << 8) | px[3];
}

bool OffscreenGL::writePng(const std::string& filePath) {
    std::vector<uint8_t> px = readPixels();
    // An empty read ends here, before the file is touched.
    if (px.empty()) return false;
    return Image::writePng(filePath, _width, _height, px.data());
}

}  // namespace eng
