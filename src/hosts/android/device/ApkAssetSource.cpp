/*
 * Reads packaged assets through Android's native asset manager and sends engine log lines to the
 * system log. create() pairs the native manager with a global reference to its Java object, and
 * the destructor gives that reference back. Reading and checking each open the asset afresh and
 * close it before returning.
 */
#include "hosts/android/device/ApkAssetSource.h"

#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>
#include <android/log.h>

#include "engine/base/Log.h"
#include "hosts/android/JniHelper.h"

namespace android_host {

std::unique_ptr<ApkAssetSource> ApkAssetSource::create(JNIEnv* env, jobject assetManager) {
    AAssetManager* manager = assetManager ? AAssetManager_fromJava(env, assetManager) : nullptr;
    if (!manager) {
        eng::log("android: the asset manager cannot be used");
        return nullptr;
    }
    // A local reference ends with the native call it came from, so the source takes one that
    // lasts.
    jobject global = env->NewGlobalRef(assetManager);
    if (!global) return nullptr;
    return std::unique_ptr<ApkAssetSource>(new ApkAssetSource(global, manager));
}

ApkAssetSource::~ApkAssetSource() {
    // An env belongs to one thread, so the destroying thread's own is fetched here rather than one
    // kept from create().
    if (JNIEnv* env = JniHelper::getEnv()) env->DeleteGlobalRef(_javaManager);
}

bool ApkAssetSource::read(const std::string& path, std::string& out) const {
    AAsset* asset = AAssetManager_open(_manager, path.c_str(), AASSET_MODE_STREAMING);
    if (!asset) return false;
    const off64_t length = AAsset_getLength64(asset);
    // Only a hint: the loop reads until AAsset_read returns 0, whatever the length said.
    if (length > 0) out.reserve(static_cast<size_t>(length));
    char buf[65536];
    bool ok = true;
    for (;;) {
        const int n = AAsset_read(asset, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    AAsset_close(asset);
    if (!ok) out.clear();
    return ok;
}

bool ApkAssetSource::exists(const std::string& path) const {
    // Folders do not open as assets, so this is true for files only.
    AAsset* asset = AAssetManager_open(_manager, path.c_str(), AASSET_MODE_UNKNOWN);
    if (!asset) return false;
    AAsset_close(asset);
    return true;
}

void installLogcatSink() {
    eng::setLogSink([](const std::string& line) {
        __android_log_write(ANDROID_LOG_INFO, "Gleamdrop", line.c_str());
    });
}

}  // namespace android_host
