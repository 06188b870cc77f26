#include "hosts/sdl/SurfacePresenter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace desktop {

SDL_Surface* SurfacePresenter::surface() {
    // SDL makes a new surface after the window changed size; the old one is
    // gone then, and the new one holds nothing yet.
    SDL_Surface* s = SDL_GetWindowSurface(_window);
    if (!s) {
        eng::log("desktop: no surface to show the picture in: %s", SDL_GetError());
        return nullptr;
    }
    if (s != _surface || s->w != _surfaceW || s->h != _surfaceH) {
        _surface = s;
        _surfaceW = s->w;
        _surfaceH = s->h;
        _format = s->format->format;
        _whole = true;
        _shown = false;
        _image = WindowImage();  // over the old surface's pixels
        _image = WindowImage::find(_window, s);
    }
    return s;
}

void SurfacePresenter::copy(const PictureView& picture, const eng::PixelRect& rect,
                            SDL_Surface* target) {
    // Both the picture and the surface store rows from the top; the
    // rectangle is cut to both.
    const int w = std::min(picture.width, target->w), h = std::min(picture.height, target->h);
    const int x0 = std::max(rect.x0, 0), x1 = std::min(rect.x1, w);
    const int top = std::max(picture.height - rect.y1, 0);
    const int bottom = std::min(picture.height - rect.y0, h);
    if (x1 <= x0 || bottom <= top) return;
    const int cw = x1 - x0, ch = bottom - top;
    const uint32_t* src = picture.pixels + static_cast<size_t>(top) * picture.stridePixels + x0;
    uint8_t* dst = static_cast<uint8_t*>(target->pixels) +
                   static_cast<size_t>(top) * target->pitch +
                   static_cast<size_t>(x0) * target->format->BytesPerPixel;
    const uint32_t format = target->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        // The picture's own layout (the padding byte of RGB888 gets the
        // alpha, which the screen ignores): plain row copies.
        for (int row = 0; row < ch; ++row)
            std::memcpy(dst + static_cast<size_t>(row) * target->pitch,
                        src + static_cast<size_t>(row) * picture.stridePixels,
                        static_cast<size_t>(cw) * 4);
    } else if (SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_ARGB8888, src, picture.stridePixels * 4,
                                 format, dst, target->pitch) != 0) {
        eng::log("desktop: cannot convert the picture for the window: %s", SDL_GetError());
        return;
    }
    _rects.push_back(SDL_Rect{x0, top, cw, ch});
}

bool SurfacePresenter::present(const PictureView& picture,
                               const std::vector<eng::PixelRect>& damage, int offsetX,
                               int offsetY) {
    SDL_Surface* target = surface();
    if (!target || !picture.pixels) return false;
    const bool locked = SDL_MUSTLOCK(target);
    if (locked && SDL_LockSurface(target) != 0) {
        eng::log("desktop: cannot lock the window surface: %s", SDL_GetError());
        return false;
    }
    _rects.clear();
    const bool whole = _whole;
    if (whole) {
        if (picture.width < target->w || picture.height < target->h)
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        copy(picture, eng::PixelRect{0, 0, picture.width, picture.height}, target);
    } else {
        for (const eng::PixelRect& d : damage)
            copy(picture,
                 eng::PixelRect{d.x0 + offsetX, d.y0 + offsetY, d.x1 + offsetX, d.y1 + offsetY},
                 target);
    }
    if (locked) SDL_UnlockSurface(target);
    long pixels = 0;
    for (const SDL_Rect& r : _rects) pixels += static_cast<long>(r.w) * r.h;
    int result = 0;
    if (whole) {
        result = SDL_UpdateWindowSurface(_window);
    } else if (_image && pixels <= kMaxImagePixels) {
        for (const SDL_Rect& r : _rects) _image.send(r.x, r.y, r.w, r.h);
    } else if (!_rects.empty()) {
        result =
            SDL_UpdateWindowSurfaceRects(_window, _rects.data(), static_cast<int>(_rects.size()));
    }
    if (result != 0) {
        eng::log("desktop: cannot show the picture: %s", SDL_GetError());
        return false;
    }
    _whole = false;
    _shown = true;
    return true;
}

void SurfacePresenter::showAgain() {
    // A surface SDL made anew (the window changed size) holds nothing yet:
    // the next present fills it.
    if (!_shown) return;
    if (!surface() || !_shown) return;  // surface() forgets what an old surface showed
    if (SDL_UpdateWindowSurface(_window) != 0)
        eng::log("desktop: cannot show the picture again: %s", SDL_GetError());
}

}  // namespace desktop
