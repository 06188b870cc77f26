// Natives only the JVM app test has, built into its copy of the Android
// library: an offscreen GL context standing in for the surface view's (the
// test's GL thread makes it current, as the view's thread has its own), and
// the probe that tells the test what a player would see.
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "hosts/android/JniHelper.h"
#include "hosts/common/GameProbe.h"
#include "hosts/headless/OffscreenGL.h"

namespace {
std::unique_ptr<eng::OffscreenGL>& offscreen() {
    static std::unique_ptr<eng::OffscreenGL> context;
    return context;
}
}  // namespace

extern "C" {

// A width x height context, current on the calling thread, with nothing of
// the engine made in it yet (as the surface view's); false (with the reason
// in the log) when this machine has no EGL.
JNIEXPORT jboolean JNICALL Java_com_gleamdrop_harness_Offscreen_create(JNIEnv*, jclass, jint width,
                                                                       jint height) {
    std::string whyNot;
    offscreen() = eng::OffscreenGL::createBare(width, height, &whyNot);
    if (!offscreen()) eng::log("harness: no offscreen GL: %s", whyNot.c_str());
    return offscreen() ? JNI_TRUE : JNI_FALSE;
}

// The pixel at (x, y) from the top left of what the game drew, as
// 0xRRGGBBAA; 0 without a context. Read straight from the framebuffer the
// context left bound, which is where the game's renderer draws.
JNIEXPORT jint JNICALL Java_com_gleamdrop_harness_Offscreen_pixel(JNIEnv*, jclass, jint x, jint y) {
    if (!offscreen() || x < 0 || y < 0 || x >= offscreen()->width() || y >= offscreen()->height())
        return 0;
    GLubyte px[4] = {0, 0, 0, 0};
    // GL counts rows from the bottom.
    glReadPixels(x, offscreen()->height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return static_cast<jint>((uint32_t(px[0]) << 24) | (uint32_t(px[1]) << 16) |
                             (uint32_t(px[2]) << 8) | px[3]);
}

JNIEXPORT void JNICALL Java_com_gleamdrop_harness_Offscreen_destroy(JNIEnv*, jclass) {
    offscreen().reset();
}

JNIEXPORT jstring JNICALL Java_com_gleamdrop_harness_Probe_state(JNIEnv* env, jclass) {
    return android_host::JniHelper::newString(env, hostkit::describeGameForTests());
}

}  // extern "C"
