#include "app/SdkBridge.h"

#include "engine/base/Log.h"
#include "gex/EventMgr.h"
#include "gex/PayInfo.h"

namespace gex {

namespace {
SdkHost*& installedHost() {
    static SdkHost* host = nullptr;
    return host;
}

rapidjson::Document& sdkData() {
    static rapidjson::Document* doc = new rapidjson::Document();
    return *doc;
}
}  // namespace

void setSdkHost(SdkHost* host) {
    installedHost() = host;
}

SdkHost* getSdkHost() {
    return installedHost();
}

void showSDKPay(int a, int b) {
    if (SdkHost* host = installedHost()) host->showSDKPay(a, b);
}

void showSDKAd(int code) {
    if (SdkHost* host = installedHost()) host->showSDKAd(code);
}

void showSdkExit(const std::string& title, const std::string& message) {
    eng::log("showSdkExit");
    if (SdkHost* host = installedHost()) host->showSdkExit(title, message);
}

void onSdkPayCB(int result, int code) {
    PayInfo* info = PayInfo::create();
    info->result = result;
    info->code = code;
    EventMgr::sharedEventMgr()->postEvent(EVENT_SDK_PAY, info);
}

void onSdkExitCB(int answer) {
    EventMgr::sharedEventMgr()->postEvent(EVENT_SDK_EXIT, Integer::create(answer));
}

void setSdkData(const std::string& json) {
    // A fresh document each time: re-parsing into the old one would keep the
    // old values' memory in its pool for the life of the process.
    rapidjson::Document fresh;
    fresh.Parse(json.data(), json.size());
    if (fresh.HasParseError()) fresh.SetNull();
    sdkData().Swap(fresh);
}

const rapidjson::Document& getSdkData() {
    return sdkData();
}

}  // namespace gex
