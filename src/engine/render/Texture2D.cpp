/*
 * Holds RGBA pixels on the CPU and turns them into a GL texture on demand. The init methods all
 * end in initWithPixels, which checks the size, takes the buffer and gives the texture a new
 * serial. ensureUploaded compares the stored epoch with the live one to choose between reusing the
 * GL object and making a new one. Textures with a path drop their pixels after upload, and
 * reloadPixels brings them back from the file.
 */
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/formats/Image.h"
#include "engine/render/GLContextEpoch.h"

namespace eng {

namespace {
// Keep well inside what GLES2 drivers accept and what size_t math allows.
bool validSize(int width, int height) {
    // The largest size, 16384 × 16384 × 4 bytes, is 2^30, which still fits a 32-bit size_t.
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}
size_t byteSize(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}
uint64_t g_lastSerial = 0;
}  // namespace

bool Texture2D::initWithPremultipliedPixels(std::vector<uint8_t>&& rgba, int width, int height) {
    // Passes false so that the colours are not scaled by alpha a second time; the flag is set
    // afterwards, and reloadPixels relies on it.
    if (!initWithPixels(std::move(rgba), width, height, false)) return false;
    _premultiplied = true;
    return true;
}

void Texture2D::renew() {
    // Incremented before use, so the first serial is 1 and 0 marks a texture that was never
    // initialised.
    _serial = ++g_lastSerial;
}

Texture2D* Texture2D::createWithRGBA(const uint8_t* rgba, size_t byteCount, int width, int height,
                                     bool premultiply) {
    auto* t = new Texture2D();
    if (!t->initWithRGBA(rgba, byteCount, width, height, premultiply)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture2D::initWithRGBA(const uint8_t* rgba, size_t byteCount, int width, int height,
                             bool premultiply) {
    // Must precede the copy below, which reads byteSize bytes from rgba; surplus bytes are
    // ignored.
    if (!rgba || !validSize(width, height) || byteCount < byteSize(width, height)) return false;
    return initWithPixels(std::vector<uint8_t>(rgba, rgba + byteSize(width, height)), width, height,
                          premultiply);
}

bool Texture2D::initWithPixels(std::vector<uint8_t>&& rgba, int width, int height,
                               bool premultiply) {
    if (!validSize(width, height) || rgba.size() < byteSize(width, height)) return false;
    _width = width;
    _height = height;
    _premultiplied = premultiply;
    _pixels = std::move(rgba);
    // Can only shrink, since shorter buffers were refused above; later code may take the size as
    // exactly width × height × 4.
    _pixels.resize(byteSize(width, height));
    renew();
    if (premultiply) premultiplyRgba(_pixels);
    // Stops at the first see-through pixel: a sheet with gaps is found out
    // at once, only an opaque picture is read whole.
    _opaque = true;
    // Alpha is the fourth byte of each pixel, so the loop visits 3, 7, 11 and so on. The result
    // outlives the pixels when an upload lets them go.
    for (size_t i = 3; i < _pixels.size() && _opaque; i += 4) _opaque = _pixels[i] == 255;
    return true;
}

bool Texture2D::reloadPixels() {
    Image image;
    // The file must still have the same dimensions, because _width and _height are not updated
    // here and frames hold rects in those pixels.
    if (_path.empty() || !image.initWithFile(_path, _premultiplied) || image.width() != _width ||
        image.height() != _height || image.pixels().size() < byteSize(_width, _height)) {
        log("Texture2D: cannot read %s again for the new GL context; it draws blank",
            _path.c_str());
        return false;
    }
    _pixels = std::move(image.pixels());
    _pixels.resize(byteSize(_width, _height));
    return true;
}

const std::vector<uint8_t>& Texture2D::ensurePixels() {
    if (_pixels.empty() && !reloadPixels()) _pixels.clear();
    return _pixels;
}

Texture2D::~Texture2D() {
    releaseGL();
}

void Texture2D::releaseGL() {
    // A name from an earlier context is only forgotten: in the live one the same number may belong
    // to another texture.
    if (_name && _epoch == detail::liveGLEpoch()) {
        GLuint n = _name;
        glDeleteTextures(1, &n);
    }
    _name = 0;
    _epoch = 0;
}

void Texture2D::setAntiAliasTexParameters() {
    if (!_linear) {
        // No GL call here, so the filter can change without a context; ensureUploaded applies it
        // later. Setting the same filter again keeps the serial.
        _filterDirty = true;
        renew();
    }
    _linear = true;
}

void Texture2D::setAliasTexParameters() {
    if (_linear) {
        _filterDirty = true;
        renew();
    }
    _linear = false;
}

unsigned Texture2D::ensureUploaded() {
    unsigned live = detail::liveGLEpoch();
    if (live == 0) return 0;
    // When nothing changed, this path binds nothing, whereas a filter change or an upload leaves
    // the texture bound. Callers should bind the returned name themselves.
    if (_epoch == live && _name) {
        if (_filterDirty) {
            glBindTexture(GL_TEXTURE_2D, _name);
            GLint f = _linear ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            _filterDirty = false;
        }
        return _name;
    }
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    // Rows are tightly packed. With an alignment of 8 left by other code, a 3 pixel wide row of 12
    // bytes would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint f = _linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    // Non-power-of-two textures are only complete with clamping and no mipmaps
    // in GLES2 / WebGL 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (_pixels.empty()) reloadPixels();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _pixels.empty() ? nullptr : _pixels.data());
    // A picture from a file can be read again; until then the GL copy is
    // the only one kept (a sheet is 8 MiB of pixels).
    if (!_path.empty()) std::vector<uint8_t>().swap(_pixels);
    // Stored together, since a name means something only with the epoch of the context that made
    // it.
    _name = n;
    _epoch = live;
    _filterDirty = false;
    return _name;
}

}  // namespace eng
