#include "hosts/sdl/SubBufferCopy.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstring>

namespace desktop {

SubBufferCopy SubBufferCopy::find(SDL_Window* window) {
    SubBufferCopy found;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return found;
    // Only for a GLX context: SDL may have made an EGL one instead.
    auto currentContext =
        reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto extensions = reinterpret_cast<const char* (*)(Display*, int)>(
        SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<Fn>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!currentContext || !extensions || !copy || !currentContext()) return found;
    Display* display = info.info.x11.display;
    const char* list = extensions(display, DefaultScreen(display));
    if (!list || !std::strstr(list, "GLX_MESA_copy_sub_buffer")) return found;
    found._copy = copy;
    found._display = display;
    found._window = info.info.x11.window;
    return found;
}

void SubBufferCopy::copy(int x, int y, int width, int height) const {
    if (_copy && width > 0 && height > 0) _copy(_display, _window, x, y, width, height);
}

}  // namespace desktop
