/*
 * Forwards the game's outgoing requests to static methods of one Java class. Each request looks
 * its method up afresh, converts its arguments, makes the call and ends in finishCall, which
 * clears a thrown exception and frees the class reference the lookup handed over. When the lookup
 * fails there is nothing to release, so the request just returns.
 */
#include "hosts/android/JniSdkHost.h"

#include "hosts/android/JniHelper.h"

namespace android_host {

const char* const kSdkBridgeClass = "com/gleamdrop/app/SdkBridge";

namespace {
// A Java exception must not stay pending in native code: the next JNI call
// would be undefined. The Java side's failure is its own; the game goes on.
void finishCall(JniHelper::StaticMethod& m) {
    JniHelper::clearException(m.env);
    m.env->DeleteLocalRef(m.classID);
}
}  // namespace

JniSdkHost& JniSdkHost::instance() {
    static JniSdkHost host;
    return host;
}

void JniSdkHost::showSDKPay(int a, int b) {
    JniHelper::StaticMethod m;
    if (!JniHelper::getStaticMethodInfo(m, kSdkBridgeClass, "showSDKPay", "(II)V")) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID, static_cast<jint>(a), static_cast<jint>(b));
    finishCall(m);
}

void JniSdkHost::showSDKAd(int code) {
    JniHelper::StaticMethod m;
    if (!JniHelper::getStaticMethodInfo(m, kSdkBridgeClass, "showSDKAd", "(I)V")) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID, static_cast<jint>(code));
    finishCall(m);
}

void JniSdkHost::showSdkExit(const std::string& title, const std::string& message) {
    JniHelper::StaticMethod m;
    if (!JniHelper::getStaticMethodInfo(m, kSdkBridgeClass, "showSdkExit",
                                        "(Ljava/lang/String;Ljava/lang/String;)V")) {
        return;
    }
    jstring jtitle = JniHelper::newString(m.env, title);
    jstring jmessage = JniHelper::newString(m.env, message);
    // A string that could not be made is null, and then Java is not called. finishCall still runs
    // after that, so the class reference is freed either way.
    if (jtitle && jmessage) m.env->CallStaticVoidMethod(m.classID, m.methodID, jtitle, jmessage);
    if (jtitle) m.env->DeleteLocalRef(jtitle);
    if (jmessage) m.env->DeleteLocalRef(jmessage);
    finishCall(m);
}

}  // namespace android_host
