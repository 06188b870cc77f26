#include "engine/platform/Platform.h"

namespace eng {

namespace {
Platform* g_platform = nullptr;
}

Platform* Platform::current() {
    return g_platform;
}

void Platform::setCurrent(Platform* platform) {
    g_platform = platform;
}

}  // namespace eng
