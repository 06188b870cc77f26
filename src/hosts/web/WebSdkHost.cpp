#include "hosts/web/WebSdkHost.h"

#include "engine/base/Log.h"
#include "hosts/web/WebJs.h"

namespace web {

WebSdkHost::WebSdkHost() {
    _ask = [](const std::string& message) { return gd_confirm(message.c_str()) != 0; };
}

void WebSdkHost::showSDKPay(int a, int b) {
    if (b == kScoreReportCode) {
        eng::log("web: score report %d (no leaderboard in this build)", a);
        return;
    }
    eng::log("web: purchase request %d/%d", a, b);
    bool yes = _ask(
        "Purchase (no real payment in this build)\n\n"
        "Buy this item pack? This is the browser build: nothing is charged; "
        "OK simply grants the items.");
    _answers.payAnswer(yes ? 1 : 0, b);
}

void WebSdkHost::showSDKAd(int code) {
    // The leaderboard and game centre are answered by the game's own dialogs.
    if (_answers.localBoard(code)) return;
    eng::log("web: advertisement request %d (none in this build)", code);
}

void WebSdkHost::showSdkExit(const std::string& title, const std::string& message) {
    bool yes = _ask(title + "\n\n" + message);
    _answers.exitAnswer(yes ? 1 : 0);
}

size_t WebSdkHost::deliverAnswers() {
    // Listeners may ask again while we deliver; those answers wait a frame.
    return _answers.deliver();
}

}  // namespace web
