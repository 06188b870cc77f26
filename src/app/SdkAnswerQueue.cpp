#include "app/SdkAnswerQueue.h"

#include "app/SdkBridge.h"

namespace gex {

void SdkAnswerQueue::payAnswer(int result, int code) {
    _pending.push_back(Answer{true, result, code});
}

void SdkAnswerQueue::exitAnswer(int answer) {
    _pending.push_back(Answer{false, answer, 0});
}

size_t SdkAnswerQueue::deliver() {
    std::vector<Answer> now;
    now.swap(_pending);
    for (const Answer& a : now) {
        if (a.pay)
            onSdkPayCB(a.result, a.code);
        else
            onSdkExitCB(a.result);
    }
    return now.size();
}

}  // namespace gex
