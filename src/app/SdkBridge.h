#pragma once
// The library's side of the bridge to the app's Java class SdkBridge:
// payments, advertisements (also the leaderboard and score reports) and the
// quit dialog go out through three calls; the answers come back through three
// native call-backs that post events on the shared event bus, so callers
// subscribe instead of waiting.
//
// Each host installs the SdkHost that carries the outgoing calls: Android
// the JNI one (src/hosts/android), the headless host a scripted one, the
// desktop and web hosts their own stand-ins that answer through the same
// call-backs below. Without a host the outgoing calls do nothing, as a
// missing Java method would.
#include <rapidjson/document.h>

#include <string>

namespace gex {

// What a host implements to carry the outgoing calls. Answers, whenever they
// come, must be delivered on the engine's main thread through onSdkPayCB /
// onSdkExitCB, never from inside these calls' own stack frames (the caller
// may still be in the middle of a button handler).
class SdkHost {
public:
    virtual ~SdkHost() = default;
    // A payment (or a score report): Java SdkBridge.showSDKPay(int, int).
    virtual void showSDKPay(int a, int b) = 0;
    // An advertisement or the leaderboard: SdkBridge.showSDKAd(int).
    virtual void showSDKAd(int code) = 0;
    // The quit dialog: SdkBridge.showSdkExit(String, String), texts in UTF-8.
    virtual void showSdkExit(const std::string& title, const std::string& message) = 0;
};

// Installs the host's bridge (not owned; nullptr uninstalls). The host keeps
// it alive while installed.
void setSdkHost(SdkHost* host);
SdkHost* getSdkHost();

// --- outgoing -------------------------------------------------------------
// showSDKPay with this second value is no purchase: the game reports a
// passed level's score to the leaderboard that way.
constexpr int kScoreReportCode = 1098;
void showSDKPay(int a, int b);
void showSDKAd(int code);
// Writes "showSdkExit" to the engine log, then asks for the quit dialog.
void showSdkExit(const std::string& title, const std::string& message);

// --- incoming (the Java side's native methods land here) -----------------
// Posts EVENT_SDK_PAY with a new autoreleased PayInfo (result, code).
void onSdkPayCB(int result, int code);
// Posts EVENT_SDK_EXIT with a new autoreleased Integer holding answer
// (non-zero: quit).
void onSdkExitCB(int answer);
// Parses json into the process-wide SDK document, replacing the previous
// one; text that is not JSON leaves a null document.
void setSdkData(const std::string& json);
// The process-wide SDK document (null until setSdkData).
const rapidjson::Document& getSdkData();

}  // namespace gex
