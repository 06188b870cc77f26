/*
 * Answers purchase and quit requests with no service behind them: a purchase is explained to the
 * player and queued as unpaid, a quit request is queued as zero, and both wait for
 * deliverAnswers().
 */
#include "app/NoPaymentSdkHost.h"

#include "engine/base/Log.h"

namespace gex {

const char* NoPaymentSdkHost::declinedMessage() {
    return "This build sells nothing: it has no payment service, so the item pack cannot be "
           "bought here. Nothing was charged.";
}

NoPaymentSdkHost::NoPaymentSdkHost(std::function<void(const std::string&)> notify)
    : _notify(std::move(notify)) {
    // Calling an empty std::function throws, so a missing notify becomes a log writer and _notify
    // can be called unchecked.
    if (!_notify) _notify = [](const std::string& m) { eng::log("%s", m.c_str()); };
}

void NoPaymentSdkHost::showSDKPay(int a, int b) {
    if (b == kScoreReportCode) {
        eng::log("score report %d (no leaderboard in this build)", a);
        return;
    }
    eng::log("purchase request %d/%d declined: no payment service", a, b);
    _notify(declinedMessage());
    _answers.payAnswer(0, b);
}

void NoPaymentSdkHost::showSDKAd(int code) {
    eng::log("advertisement/leaderboard request %d (none in this build)", code);
}

void NoPaymentSdkHost::showSdkExit(const std::string&, const std::string&) {
    _answers.exitAnswer(0);
}

}  // namespace gex
