/*
 * Records each SDK call as a Request and, if the script covers that call when it comes in, also
 * queues an Answer. The answer's values are fixed at that moment, so changing the script later
 * does not touch what already waits. deliverAnswers() then passes the queue on to the gex
 * callbacks or to Navigator. The request log and the queue are separate: delivering leaves the log
 * whole.
 */
#include "hosts/headless/ScriptedSdkHost.h"

#include "app/Navigator.h"
#include "gex/Utils.h"

namespace headless {

std::string ScriptedSdkHost::Request::text() const {
    switch (kind) {
        case Kind::Pay:
            return "showSDKPay " + gex::int2str(a) + " " + gex::int2str(b);
        case Kind::Ad:
            return "showSDKAd " + gex::int2str(a);
        case Kind::Exit:
            return "showSdkExit " + title + " / " + message;
    }
    return std::string();
}

void ScriptedSdkHost::showSDKPay(int a, int b) {
    Request r;
    r.kind = Kind::Pay;
    r.a = a;
    r.b = b;
    _requests.push_back(r);
    if (_answerPay) _pending.push_back(Answer{AnswerKind::Pay, _payResult, _payCode});
}

void ScriptedSdkHost::showSDKAd(int code) {
    Request r;
    r.kind = Kind::Ad;
    r.a = code;
    _requests.push_back(r);
    // Of the ad codes, just these two can be answered: the code picks the board at delivery and
    // the result goes unused. Other codes are recorded and nothing more.
    if (_localBoards && (code == Navigator::kLeaderboard || code == Navigator::kGameCentre))
        _pending.push_back(Answer{AnswerKind::Board, 0, code});
}

void ScriptedSdkHost::showSdkExit(const std::string& title, const std::string& message) {
    Request r;
    r.kind = Kind::Exit;
    r.title = title;
    r.message = message;
    _requests.push_back(r);
    if (_answerExit) _pending.push_back(Answer{AnswerKind::Exit, _exitAnswer, 0});
}

void ScriptedSdkHost::answerPaymentsWith(int result, int code) {
    _answerPay = true;
    _payResult = result;
    _payCode = code;
}

void ScriptedSdkHost::answerExitWith(int answer) {
    _answerExit = true;
    _exitAnswer = answer;
}

// Answers already queued stay and are still delivered; the stored results stay too, but are not
// read while the flags are off.
void ScriptedSdkHost::clearScript() {
    _localBoards = false;
    _answerPay = false;
    _answerExit = false;
}

size_t ScriptedSdkHost::deliverAnswers() {
    // Take the queue first: a listener may ask again (and queue a new answer)
    // while its answer is being delivered.
    std::vector<Answer> answers;
    answers.swap(_pending);
    for (const Answer& answer : answers) {
        switch (answer.kind) {
            case AnswerKind::Pay:
                gex::onSdkPayCB(answer.result, answer.code);
                break;
            case AnswerKind::Exit:
                gex::onSdkExitCB(answer.result);
                break;
            case AnswerKind::Board:
                Navigator::openLocalBoard(answer.code);
                break;
        }
    }
    return answers.size();
}

std::vector<std::string> ScriptedSdkHost::requestTexts() const {
    std::vector<std::string> out;
    out.reserve(_requests.size());
    for (const Request& r : _requests) out.push_back(r.text());
    return out;
}

}  // namespace headless
