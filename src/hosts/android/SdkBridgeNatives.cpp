// The JNI entry points of the library: loading, and the native methods of
// com.gleamdrop.app.SdkBridge. SdkBridge must call the natives on the
// engine's main thread (it queues them to the rendering thread); the
// listeners they reach change the scene graph.
#include <jni.h>

#include "app/SdkBridge.h"
#include "hosts/android/JniHelper.h"
#include "hosts/android/JniSdkHost.h"

#ifdef __ANDROID__
#include "hosts/android/device/ApkAssetSource.h"
#endif

using android_host::JniHelper;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
#ifdef __ANDROID__
    // An app's standard error goes nowhere; the system log is where it is read.
    android_host::installLogcatSink();
#endif
    JniHelper::setJavaVM(vm);
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return JNI_ERR;
    // Loaded by the app's own code, so its class loader is the one that
    // knows SdkBridge; remember it for threads attached later.
    if (jclass bridge = env->FindClass(android_host::kSdkBridgeClass)) {
        JniHelper::cacheClassLoader(env, bridge);
        env->DeleteLocalRef(bridge);
    } else {
        JniHelper::clearException(env);
    }
    gex::setSdkHost(&android_host::JniSdkHost::instance());
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    if (gex::getSdkHost() == &android_host::JniSdkHost::instance()) gex::setSdkHost(nullptr);
    JniHelper::forgetClassLoader(JniHelper::getEnv());
    JniHelper::setJavaVM(nullptr);
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_SdkBridge_onSdkPayCB(JNIEnv*, jclass, jint result,
                                                                   jint code) {
    gex::onSdkPayCB(result, code);
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_SdkBridge_onSdkExitCB(JNIEnv*, jclass, jint answer) {
    gex::onSdkExitCB(answer);
}

JNIEXPORT void JNICALL Java_com_gleamdrop_app_SdkBridge_setSdkData(JNIEnv* env, jclass,
                                                                   jstring json) {
    gex::setSdkData(JniHelper::toUtf8(env, json));
}

}  // extern "C"
