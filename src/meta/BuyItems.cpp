/*
 * Sends a payment request when the ok button is clicked and grants the tools only once a paid
 * answer comes back as a bus event. The request in ok() returns without a result; the answer
 * reaches onPayCB through EVENT_SDK_PAY, which the dialog listens to between onEnter and onExit.
 * The grant adds each tool's bundle count to the settings store, and the dialog then removes
 * itself.
 */
#include "meta/BuyItems.h"

#include <cstdint>

#include "app/SdkBridge.h"
#include "data/Tools.h"
#include "engine/actions/ActionInterval.h"
#include "engine/storage/SettingsStore.h"
#include "gex/EventMgr.h"
#include "gex/ExNode.h"
#include "gex/Motion.h"
#include "gex/PayInfo.h"

namespace {

// Adds n to a stored tool count, 0 when absent; saturates instead of wrapping.
void addToCount(const char* key, int n) {
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    const long long sum = static_cast<long long>(store.getInt(key, 0)) + n;
    // With 2147483640 stored and n = 10 the sum is 2147483650, so INT32_MAX is stored.
    store.setInt(key, sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum));
}

}  // namespace

BuyItems* BuyItems::createInst() {
    return eng::createAutoreleased<BuyItems>();
}

bool BuyItems::init() {
    if (!gex::Box::init()) return false;
    uiMap = gex::EditorMgr::sharedEditorMgr()->loadUI(this, "ui/buy.gui");

    subscribe("ok", &BuyItems::ok);
    subscribe("no", &BuyItems::no);

    gex::popIn(named("node"), 0.6f);
    return true;
}

void BuyItems::onEnter() {
    gex::Box::onEnter();
    if (!_listening) {
        gex::EventMgr::sharedEventMgr()->addEvent(gex::EVENT_SDK_PAY, this,
                                                  gex::eventHandler(&BuyItems::onPayCB));
        _listening = true;
    }
}

void BuyItems::onExit() {
    if (_listening) {
        gex::EventMgr::sharedEventMgr()->removeEvent(gex::EVENT_SDK_PAY, this,
                                                     gex::eventHandler(&BuyItems::onPayCB));
        _listening = false;
    }
    gex::Box::onExit();
}

void BuyItems::ok(eng::Ref*) {
    gex::showSDKPay(kPayA, kPayB);
}

void BuyItems::no(eng::Ref*) {
    removeFromParentAndCleanup(true);
}

void BuyItems::onPayCB(eng::Ref* answer) {
    auto* info = dynamic_cast<gex::PayInfo*>(answer);
    // A refused payment (result 0) leaves the dialog open, so the player can press ok again.
    if (!info || info->result == 0) return;
    for (const ToolRow& tool : kToolTable) addToCount(tool.counterKey, tool.bundleCount);
    removeFromParentAndCleanup(true);
}
