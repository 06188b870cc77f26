#pragma once
// The Android bridge: each outgoing call is a static method of the app's
// Java class com.gleamdrop.app.SdkBridge, looked up at call time so a Java
// side without the method simply gets no call.
#include "app/SdkBridge.h"

namespace android_host {

// The Java class the bridge talks to, in JNI's slash form.
extern const char* const kSdkBridgeClass;

class JniSdkHost : public gex::SdkHost {
public:
    void showSDKPay(int a, int b) override;
    void showSDKAd(int code) override;
    void showSdkExit(const std::string& title, const std::string& message) override;

    // The instance JNI_OnLoad installs.
    static JniSdkHost& instance();
};

}  // namespace android_host
