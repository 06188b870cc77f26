#pragma once
#include <cstddef>
#include <vector>

namespace eng {

class Ref;

// Holds objects whose release is deferred to the end of the frame.
// Pools nest: the innermost pool receives new autoreleased objects.
// The director drains the outermost (frame) pool once per frame.
class AutoreleasePool {
public:
    AutoreleasePool();   // pushes itself as the current pool
    ~AutoreleasePool();  // drains and pops itself

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // Queues one release of obj.
    void addObject(Ref* obj);
    // Releases every queued object (objects autoreleased while draining are
    // queued again and released in the same call).
    void clear();
    // True when obj has at least one pending release in this pool.
    bool contains(const Ref* obj) const;
    // Number of pending releases.
    size_t size() const { return _objects.size(); }
    // Makes room for `count` pending releases, so a frame that autoreleases
    // that many grows nothing.
    void reserve(size_t count);

    // The pool new autoreleases go to; a process-wide frame pool exists
    // from first use, so this never returns null.
    static AutoreleasePool* current();
    // The outermost pool, drained by the director at the end of each frame.
    static AutoreleasePool* framePool();

private:
    std::vector<Ref*> _objects;
    std::vector<Ref*> _releasing;  // what clear() is releasing
    bool _clearing = false;
};

}  // namespace eng
