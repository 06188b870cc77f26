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
    // For the leaderboard and game-centre requests (1099, 1100): queues the
    // local dialog that stands in for them (Navigator::openLocalBoard) and
    // returns true; false for any other code.
    bool localBoard(int code);
    // Hands the queued answers to the game through the native call-backs;
    // answers queued while delivering wait for the next call. Returns how many.
    size_t deliver();
    // Answers waiting for delivery.
    size_t size() const { return _pending.size(); }

private:
    enum class Kind { Pay, Exit, Board };
    struct Answer {
        Kind kind;
        int result;
        int code;
    };
    std::vector<Answer> _pending;
};

}  // namespace gex
