#pragma once
// Answers of a host's stand-in dialogs, held until the next frame: the Java
// side answers later, never on the caller's stack, and the stand-ins keep
// that order so listeners may close the dialog that asked.
#include <cstddef>
#include <vector>

namespace gex {

class SdkAnswerQueue {
public:
    // Queues a payment answer (result non-zero = paid).
    void payAnswer(int result, int code);
    // Queues a quit-dialog answer (non-zero = quit).
    void exitAnswer(int answer);
    // Hands the queued answers to the game through the native call-backs;
    // answers queued while delivering wait for the next call. Returns how many.
    size_t deliver();
    // Answers waiting for delivery.
    size_t size() const { return _pending.size(); }

private:
    struct Answer {
        bool pay;
        int result;
        int code;
    };
    std::vector<Answer> _pending;
};

}  // namespace gex
