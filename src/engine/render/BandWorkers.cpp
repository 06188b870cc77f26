/*
 * Splits a job into numbered bands and runs them on the calling thread plus workers started on
 * first need. run posts the job under the mutex, wakes the workers and joins in through drain,
 * where each thread takes the next number until none is left. It returns once all bands have
 * finished, so job need only live that long; calls to run share one job slot and must not overlap.
 */
#include "engine/render/BandWorkers.h"

#include <algorithm>
#include <system_error>

namespace eng {

BandWorkers::BandWorkers(int threads) {
#ifdef __EMSCRIPTEN__
    (void)threads;  // no threads in the web build
#else
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, which becomes 1 here.
    _threads = std::clamp(threads, 1, kMaxThreads);
#endif
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    for (std::thread& t : _workers) t.join();
}

void BandWorkers::start() {
    _workers.reserve(static_cast<size_t>(_threads - 1));
    try {
        while (static_cast<int>(_workers.size()) < _threads - 1)
            _workers.emplace_back(&BandWorkers::work, this);
    } catch (const std::system_error&) {
        // Fewer threads than asked for (a process at its limit): draw
        // with those there are.
        _threads = static_cast<int>(_workers.size()) + 1;
    }
}

void BandWorkers::run(int count, void (*call)(const void*, int), const void* job) {
    if (count <= 0) return;
    if (_threads > 1 && count > 1 && _workers.empty()) start();
    if (_threads == 1 || count == 1) {
        for (int k = 0; k < count; ++k) call(job, k);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _call = call;
        _job = job;
        _count = count;
        _next = 0;
        _finished = 0;
        ++_generation;
    }
    _wake.notify_all();
    drain();
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _finished == _count; });
    _call = nullptr;
    _job = nullptr;
    // A worker that wakes late finds no band left and goes back to waiting.
    _count = _next = _finished = 0;
}

void BandWorkers::drain() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (_next < _count) {
        const int k = _next++;
        void (*call)(const void*, int) = _call;
        const void* job = _job;
        lock.unlock();
        // Runs unlocked, so bands overlap in time.
        call(job, k);
        lock.lock();
        if (++_finished == _count) _done.notify_all();
    }
}

void BandWorkers::work() {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // Comparing generations catches a job posted while this worker was not waiting.
            _wake.wait(lock, [&] { return _quit || _generation != seen; });
            if (_quit) return;
            seen = _generation;
        }
        drain();
    }
}

}  // namespace eng
