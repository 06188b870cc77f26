// The native methods of com.gleamdrop.app.GameNatives: the activity's GL
// surface view calls them, all on its GL thread, for the surface, each
// frame, touches, the back key and the activity's lifecycle. The activity
// first calls nativeConfigure with where the assets and the files folder
// are; nativeDestroy ends the game (it saves) and a later nativeConfigure
// starts a new one in the same process.
#include <jni.h>

#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "hosts/android/AndroidHost.h"
#include "hosts/android/JniHelper.h"

#ifdef __ANDROID__
#include "hosts/android/device/ApkAssetSource.h"
#endif

using android_host::AndroidHost;
using android_host::JniHelper;

namespace {

// Made by nativeConfigure, ended by nativeDestroy. Never destroyed at exit:
// the engine's singletons it would save through may already be gone then,
// and a process that ends without nativeDestroy saved when it was paused.
AndroidHost*& host() {
    static AndroidHost* instance = nullptr;
    return instance;
}

// The asset tree: the app package's, through its asset manager, or a folder
// (a build for this machine's JVM has no asset manager).
std::unique_ptr<eng::AssetSource> makeAssetSource(JNIEnv* env, jobject assetManager,
                                                  const std::string& folder) {
    if (assetManager) {
#ifdef __ANDROID__
        return android_host::ApkAssetSource::create(env, assetManager);
#else
        (void)env;
        eng::log("android: no asset manager in this build; pass an asset folder");
        return nullptr;
#endif
    }
    if (folder.empty()) return nullptr;
    return std::make_unique<eng::FolderAssetSource>(folder);
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_gleamdrop_app_GameNatives_nativeConfigure(JNIEnv* env, jclass,
                                                                              jobject assetManager,
                                                                              jstring assetFolder,
                                                                              jstring filesDir) {
    if (host()) {
        // The activity was made again without being destroyed: the running
        // game goes on with what it has.
        eng::log("android: already configured");
        return JNI_TRUE;
    }
    std::unique_ptr<eng::AssetSource> assets =
        makeAssetSource(env, assetManager, JniHelper::toUtf8(env, assetFolder));
    if (!assets) {
        eng::log("android: no asset tree; the game cannot start");
        return JNI_FALSE;
    }
    host() = new AndroidHost(std::move(assets), JniHelper::toUtf8(env, filesDir));
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_GameNatives_nativeSurfaceCreated(JNIEnv*, jclass) {
    if (host()) host()->surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_GameNatives_nativeSurfaceChanged(JNIEnv*, jclass,
                                                                               jint width,
                                                                               jint height) {
    if (host()) host()->surfaceChanged(width, height);
}

// 0: a frame was drawn; 1: nothing to draw (paused, not started yet);
// 2: the game has ended (the activity should finish).
JNIEXPORT jint JNICALL Java_com_gleamdrop_app_GameNatives_nativeDrawFrame(JNIEnv*, jclass,
                                                                          jdouble dt) {
    if (!host()) return 2;
    switch (host()->drawFrame(dt)) {
        case hostkit::HostRunner::Frame::Drawn:
            return 0;
        case hostkit::HostRunner::Frame::Idle:
            return 1;
        case hostkit::HostRunner::Frame::Ended:
            return 2;
    }
    return 2;
}

// Seconds until the next frame is wanted (see AndroidHost::nextFrameDelay);
// 0 without a host, whose next frame then reports the end.
JNIEXPORT jdouble JNICALL Java_com_gleamdrop_app_GameNatives_nativeNextFrameDelay(JNIEnv*, jclass) {
    return host() ? host()->nextFrameDelay() : 0.0;
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_GameNatives_nativeTouch(JNIEnv*, jclass, jint action,
                                                                      jint pointerId, jfloat x,
                                                                      jfloat y) {
    if (host()) host()->touch(action, pointerId, x, y);
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_GameNatives_nativeBackKey(JNIEnv*, jclass) {
    if (host()) host()->backKey();
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_GameNatives_nativePause(JNIEnv*, jclass) {
    if (host()) host()->pause();
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_GameNatives_nativeResume(JNIEnv*, jclass) {
    if (host()) host()->resume();
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_GameNatives_nativeLowMemory(JNIEnv*, jclass) {
    if (host()) host()->lowMemory();
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_GameNatives_nativeDestroy(JNIEnv*, jclass) {
    if (!host()) return;
    host()->destroy();
    delete host();
    host() = nullptr;
}

}  // extern "C"
