#pragma once
// The Android bridge: each outgoing call is a static method of the app's
// Java class com.gleamdrop.app.SdkBridge, looked up at call time so a Java
// side without the method simply gets no call.
//
// What the app's SdkBridge declares (tests/jni holds the test's version):
//   public static void showSDKPay(int a, int b);
//   public static void showSDKAd(int code);
//   public static void showSdkExit(String title, String message);
//   public static native void onSdkPayCB(int result, int code);
//   public static native void onSdkExitCB(int answer);
//   public static native void setSdkData(String json);
// The natives must be called on the GL thread (queue them there), and the
// library must be loaded by the app's own code so JNI_OnLoad sees its class
// loader.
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
