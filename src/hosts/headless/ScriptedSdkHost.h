#pragma once
// The headless host's stand-in for the Java side: it records every request
// and answers with what the test scripted. Answers are queued, not given on
// the caller's stack, because the Java side answers later on the main thread;
// deliverAnswers() hands them over as the host's next frame would.
#include <string>
#include <vector>

#include "app/SdkBridge.h"

namespace headless {

class ScriptedSdkHost : public gex::SdkHost {
public:
    enum class Kind { Pay, Ad, Exit };
    // Queued answers also hold the local boards to open.
    enum class AnswerKind { Pay, Exit, Board };
    struct Request {
        Kind kind = Kind::Pay;
        int a = 0;  // showSDKPay's first argument, showSDKAd's code
        int b = 0;  // showSDKPay's second argument
        std::string title;
        std::string message;
        // One readable line: "showSDKPay 399 1999", "showSDKAd 1001",
        // "showSdkExit Gleamdrop / Are you sure quit?".
        std::string text() const;
    };

    void showSDKPay(int a, int b) override;
    void showSDKAd(int code) override;
    void showSdkExit(const std::string& title, const std::string& message) override;

    // Every later payment request gets the answer (result, code).
    void answerPaymentsWith(int result, int code);
    // Every later quit dialog gets the answer (non-zero: quit).
    void answerExitWith(int answer);
    // Leaderboard and game-centre requests from now on open the game's own
    // dialogs at the next delivery, as on the desktop and web hosts.
    void answerBoardsLocally() { _localBoards = true; }
    // Requests from now on get no answer (as when the player never decides).
    void clearScript();

    // Posts the queued answers, oldest first, through gex::onSdkPayCB /
    // gex::onSdkExitCB; returns how many were delivered. Answers queued by
    // listeners while delivering wait for the next call.
    size_t deliverAnswers();
    size_t pendingAnswers() const { return _pending.size(); }

    const std::vector<Request>& requests() const { return _requests; }
    // The requests as readable lines, oldest first.
    std::vector<std::string> requestTexts() const;
    void clearRequests() { _requests.clear(); }

private:
    struct Answer {
        AnswerKind kind;
        int result;
        int code;
    };

    std::vector<Request> _requests;
    std::vector<Answer> _pending;
    bool _answerPay = false;
    bool _localBoards = false;
    int _payResult = 0;
    int _payCode = 0;
    bool _answerExit = false;
    int _exitAnswer = 0;
};

}  // namespace headless
