#include "hosts/headless/ScriptedSdkHost.h"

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
    if (_answerPay) _pending.push_back(Answer{Kind::Pay, _payResult, _payCode});
}

void ScriptedSdkHost::showSDKAd(int code) {
    Request r;
    r.kind = Kind::Ad;
    r.a = code;
    _requests.push_back(r);
}

void ScriptedSdkHost::showSdkExit(const std::string& title, const std::string& message) {
    Request r;
    r.kind = Kind::Exit;
    r.title = title;
    r.message = message;
    _requests.push_back(r);
    if (_answerExit) _pending.push_back(Answer{Kind::Exit, _exitAnswer, 0});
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

void ScriptedSdkHost::clearScript() {
    _answerPay = false;
    _answerExit = false;
}

size_t ScriptedSdkHost::deliverAnswers() {
    // Take the queue first: a listener may ask again (and queue a new answer)
    // while its answer is being delivered.
    std::vector<Answer> answers;
    answers.swap(_pending);
    for (const Answer& answer : answers) {
        if (answer.kind == Kind::Pay) {
            gex::onSdkPayCB(answer.result, answer.code);
        } else {
            gex::onSdkExitCB(answer.result);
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
