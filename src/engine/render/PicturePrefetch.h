#pragma once
// Pictures decoded on worker threads while the main thread does something
// slow that needs none of them (a host opening its window and GL context):
// the texture cache then takes a decoded picture instead of decoding it on
// the main thread, waiting only if a worker is still at it.
//
// The workers read the files themselves, straight from the folder it was given
// (the engine's file services are the main thread's), and touch nothing
// else. Pictures nobody asked for are dropped by dropUnclaimed().
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class PicturePrefetch {
public:
    // The one prefetch of the process (used by TextureCache::addImage).
    static PicturePrefetch& getInstance();
    ~PicturePrefetch();

    // Starts decoding each assetPath under root (a filesystem folder), each
    // on a worker thread of its own. Ignored while workers run; on a
    // platform without threads it does nothing.
    void start(const std::string& root, std::vector<std::string> assetPaths);
    // A decoded picture for assetPath, premultiplied (waits for it while it
    // is being decoded): true and the pixels moved into `rgba`, or false
    // when the path was not prefetched or could not be decoded (the caller
    // loads it the usual way, which reports what is wrong).
    bool take(const std::string& assetPath, std::vector<uint8_t>& rgba, int& width, int& height);
    // Waits for the workers and frees whatever was not taken.
    void dropUnclaimed();
    // True while pictures are waiting to be taken or decoded.
    bool pending() const;

private:
    struct Picture {
        bool done = false;
        bool ok = false;
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    void work(std::string root, std::vector<std::string> paths);
    void join();

    mutable std::mutex _mutex;
    std::condition_variable _ready;
    std::map<std::string, Picture> _pictures;
    std::vector<std::thread> _workers;
};

}  // namespace eng
