#pragma once
// The web build's stand-in for the phone's Java side. Nothing here talks to
// a store or an advertising network; the player is asked instead, with the
// browser's own confirm box:
//  - the quit question is asked as it is;
//  - a purchase says plainly there is no real payment in this build, and OK
//    answers as a successful payment;
//  - score reports (showSDKPay with code 1098), advertisements and the
//    leaderboard are logged and otherwise do nothing.
// Answers go back through gex::onSdkPayCB / gex::onSdkExitCB from
// deliverAnswers(), which the host calls at the start of each frame, never
// from inside the request (the caller may be in the middle of a button handler).
#include <functional>
#include <string>
#include <vector>

#include "app/SdkAnswerQueue.h"
#include "app/SdkBridge.h"

namespace web {

class WebSdkHost : public gex::SdkHost {
public:
    static constexpr int kScoreReportCode = 1098;

    // Asks a yes/no question: true for yes. The default is window.confirm.
    using AskFn = std::function<bool(const std::string& message)>;
    WebSdkHost();
    void setAsk(AskFn ask) { _ask = std::move(ask); }

    void showSDKPay(int a, int b) override;
    void showSDKAd(int code) override;
    void showSdkExit(const std::string& title, const std::string& message) override;

    // Hands the queued answers to the game; returns how many.
    size_t deliverAnswers();

private:
    AskFn _ask;
    gex::SdkAnswerQueue _answers;
};

}  // namespace web
