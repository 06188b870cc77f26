/*
 * Keeps payment, quit and local-board answers in one list, in arrival order, until deliver()
 * dispatches each to its handler by kind.
 */
#include "app/SdkAnswerQueue.h"

#include "app/Navigator.h"
#include "app/SdkBridge.h"

namespace gex {

void SdkAnswerQueue::payAnswer(int result, int code) {
    _pending.push_back(Answer{Kind::Pay, result, code});
}

void SdkAnswerQueue::exitAnswer(int answer) {
    _pending.push_back(Answer{Kind::Exit, answer, 0});
}

bool SdkAnswerQueue::localBoard(int code) {
    if (code != Navigator::kLeaderboard && code != Navigator::kGameCentre) return false;
    _pending.push_back(Answer{Kind::Board, 0, code});
    return true;
}

size_t SdkAnswerQueue::deliver() {
    std::vector<Answer> now;
    // Swapping the list out first lets a handler queue new answers without invalidating this
    // loop's iterators: with two queued and one added during delivery, deliver() returns 2 and one
    // stays pending.
    now.swap(_pending);
    for (const Answer& a : now) {
        switch (a.kind) {
            case Kind::Pay:
                onSdkPayCB(a.result, a.code);
                break;
            case Kind::Exit:
                onSdkExitCB(a.result);
                break;
            case Kind::Board:
                Navigator::openLocalBoard(a.code);
                break;
        }
    }
    return now.size();
}

}  // namespace gex
