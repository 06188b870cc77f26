#pragma once
// A small pool of threads for the software back end's big frames: the
// frame is cut into horizontal bands, and the calling thread and the
// workers draw them side by side. Pixels of different bands never meet, so
// the picture is the one the calling thread alone would draw.
//
// The threads are started at the first run() that can use them and then
// wait on a condition variable between frames; a run allocates nothing.
// Where the platform has no threads (the web build), or with one thread,
// run() does every job on the calling thread.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class BandWorkers {
public:
    // threads counts the calling thread too; 0 picks as many as the
    // machine has cores, at most kMaxThreads.
    explicit BandWorkers(int threads = 0);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    static constexpr int kMaxThreads = 4;
    // The threads a run uses (the calling thread included), at least 1.
    int threads() const { return _threads; }

    // Calls job(k) for every k in [0, count), each once, spread over the
    // threads (the calling thread takes jobs as well); returns when all are
    // done. Jobs must not touch what another job touches.
    template <class Job>
    void run(int count, const Job& job) {
        run(
            count, [](const void* j, int k) { (*static_cast<const Job*>(j))(k); }, &job);
    }

private:
    void run(int count, void (*call)(const void*, int), const void* job);
    void start();
    void work();
    // Takes and does jobs of the current run until none is left.
    void drain();

    int _threads = 1;
    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    // The current run, guarded by _mutex.
    void (*_call)(const void*, int) = nullptr;
    const void* _job = nullptr;
    int _count = 0;
    int _next = 0;      // the next job to take
    int _finished = 0;  // jobs done
    unsigned _generation = 0;
    bool _quit = false;
};

}  // namespace eng
