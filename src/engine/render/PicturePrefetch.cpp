/*
 * Decodes pictures on worker threads and hands each over once through a map guarded by _mutex.
 * start() makes an entry for each path before launching its worker, work() fills the entry and
 * signals _ready, and take() waits for that signal and removes the entry. dropUnclaimed() joins
 * the workers and empties the map, after which start() can be used again.
 */
#include "engine/render/PicturePrefetch.h"

#include <fstream>
#include <utility>

#include "engine/formats/Image.h"

namespace eng {

PicturePrefetch& PicturePrefetch::getInstance() {
    static PicturePrefetch prefetch;
    return prefetch;
}

PicturePrefetch::~PicturePrefetch() {
    join();
}

// Call without holding _mutex: a worker needs it to store its picture, so joining under the lock
// could wait forever.
void PicturePrefetch::join() {
    for (std::thread& worker : _workers) worker.join();
    _workers.clear();
}

void PicturePrefetch::start(const std::string& root, std::vector<std::string> assetPaths) {
#ifdef __EMSCRIPTEN__
    (void)root;
    (void)assetPaths;
#else
    std::lock_guard<std::mutex> lock(_mutex);
    // Finished workers still count until join() clears them, so another batch is ignored before
    // dropUnclaimed().
    if (!_workers.empty() || assetPaths.empty()) return;
    for (const std::string& p : assetPaths) _pictures[p];
    // One worker a picture: the first screen waits for the slowest alone,
    // not for all of them one after the other.
    for (std::string& p : assetPaths)
        _workers.emplace_back(&PicturePrefetch::work, this, root,
                              std::vector<std::string>{std::move(p)});
#endif
}

void PicturePrefetch::work(std::string root, std::vector<std::string> paths) {
    for (const std::string& path : paths) {
        Picture decoded;
        std::ifstream in(root + "/" + path, std::ios::binary | std::ios::ate);
        std::string bytes;
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size > 0) {
            // In one read: a character at a time is most of a small picture's cost.
            bytes.resize(static_cast<size_t>(size));
            in.seekg(0);
            in.read(bytes.data(), size);
        }
        Image image;
        // A short read sets the stream's fail state, so a partly read file is not decoded.
        if (in && size > 0) decoded.ok = image.initWithBytes(bytes, true);
        if (decoded.ok) {
            decoded.width = image.width();
            decoded.height = image.height();
            decoded.rgba = std::move(image.pixels());
        }
        decoded.done = true;
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _pictures.find(path);
        if (it != _pictures.end()) it->second = std::move(decoded);  // dropped meanwhile: gone
        // Signalled for failed pictures too, or take() would wait forever.
        _ready.notify_all();
    }
}

bool PicturePrefetch::take(const std::string& assetPath, std::vector<uint8_t>& rgba, int& width,
                           int& height) {
    std::unique_lock<std::mutex> lock(_mutex);
    auto it = _pictures.find(assetPath);
    if (it == _pictures.end()) return false;
    // Waiting releases _mutex so the worker can store its result; a map iterator stays valid while
    // other entries come and go.
    _ready.wait(lock, [&] { return it->second.done; });
    Picture picture = std::move(it->second);
    _pictures.erase(it);
    if (!picture.ok) return false;
    rgba = std::move(picture.rgba);
    width = picture.width;
    height = picture.height;
    return true;
}

void PicturePrefetch::dropUnclaimed() {
    join();
    std::lock_guard<std::mutex> lock(_mutex);
    _pictures.clear();
}

bool PicturePrefetch::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_pictures.empty();
}

}  // namespace eng
