#pragma once
// The desktop's stand-in for the phone's Java side. Nothing here talks to a
// store or an advertising network; the player is asked instead:
//  - the quit question is a native yes/no message box;
//  - a purchase is a confirm box that says plainly there is no real payment
//    in this build, and "Confirm" answers as a successful payment;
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

struct SDL_Window;

namespace desktop {

class SdlSdkHost : public gex::SdkHost {
public:
    // The code the game passes with a score report instead of a purchase.
    static constexpr int kScoreReportCode = 1098;

    // Asks a yes/no question: true for yes. Replaceable so tests and
    // scripted runs need no display; the default shows an SDL message box
    // over window (which may be null).
    using AskFn = std::function<bool(const std::string& title, const std::string& message,
                                     const std::string& yes, const std::string& no)>;
    explicit SdlSdkHost(SDL_Window* window = nullptr);
    void setAsk(AskFn ask) { _ask = std::move(ask); }

    void showSDKPay(int a, int b) override;
    void showSDKAd(int code) override;
    void showSdkExit(const std::string& title, const std::string& message) override;

    // Hands the queued answers to the game; returns how many.
    size_t deliverAnswers();
    size_t pendingAnswers() const { return _answers.size(); }

private:
    AskFn _ask;
    gex::SdkAnswerQueue _answers;
};

// The default question: an SDL message box with the two buttons.
bool askWithMessageBox(SDL_Window* window, const std::string& title, const std::string& message,
                       const std::string& yes, const std::string& no);

}  // namespace desktop
