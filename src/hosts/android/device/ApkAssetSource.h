#pragma once
// Assets inside the app's package, read through the system's asset manager
// (Android only). The Java AssetManager is held by a global reference for
// as long as the source lives, as the native manager needs.
#include <jni.h>

#include <memory>
#include <string>

#include "engine/storage/FileUtils.h"

struct AAssetManager;

namespace android_host {

class ApkAssetSource : public eng::AssetSource {
public:
    // Null (with a log line) when the object is not an AssetManager.
    static std::unique_ptr<ApkAssetSource> create(JNIEnv* env, jobject assetManager);
    ~ApkAssetSource() override;
    ApkAssetSource(const ApkAssetSource&) = delete;
    ApkAssetSource& operator=(const ApkAssetSource&) = delete;

    bool read(const std::string& path, std::string& out) const override;
    bool exists(const std::string& path) const override;

private:
    ApkAssetSource(jobject javaManager, AAssetManager* manager)
        : _javaManager(javaManager), _manager(manager) {}
    jobject _javaManager;  // global reference
    AAssetManager* _manager;
};

// Sends the engine's log lines to the system log under the tag "Gleamdrop".
void installLogcatSink();

}  // namespace android_host
