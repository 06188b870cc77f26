#pragma once
// The bridge of a host that has no payment service (a new port before its
// store is wired, a kiosk build): every purchase is declined, and the player
// is told so in plain words instead of the shop's OK button doing nothing.
// Nothing is ever granted for free here: the desktop and web stand-ins give
// the item pack after a confirm, but a host that cannot even ask must not
// hand out tools on every tap of the shop.
#include <functional>
#include <string>

#include "app/SdkAnswerQueue.h"
#include "app/SdkBridge.h"

namespace gex {

class NoPaymentSdkHost : public SdkHost {
public:
    // What the player is told when a purchase is declined.
    static const char* declinedMessage();

    // `notify` shows a message to the player (a port's message box; the log
    // when there is nothing to show it in).
    explicit NoPaymentSdkHost(std::function<void(const std::string&)> notify = {});

    void showSDKPay(int a, int b) override;
    void showSDKAd(int code) override;
    // There is no dialog to ask in: the answer is "stay", so a stray back
    // press never closes the game.
    void showSdkExit(const std::string& title, const std::string& message) override;

    // Hands the queued answers to the game (HostRunner::Options::deliverAnswers).
    size_t deliverAnswers() { return _answers.deliver(); }

private:
    std::function<void(const std::string&)> _notify;
    SdkAnswerQueue _answers;
};

}  // namespace gex
