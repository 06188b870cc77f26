#pragma once
// Memory for actions and their step lists: free lists of small blocks by
// size, on each thread its own.
//
// A tap that pops a large group makes a thousand actions in one frame and
// they all end within a few seconds. From malloc each is a fresh carve
// (its small caches hold a handful of blocks of a size), and that was a
// third of the frame; here a block freed by the last pop is taken back at
// once. Blocks come from malloc a chunk at a time and are never handed
// back: the pool holds at most what the most actions alive at once needed.
// Built with AddressSanitizer every block comes from malloc, so a block
// used after its action was freed is still caught.
#include <cstddef>
#include <new>

namespace eng {

namespace actionpool {

// Blocks up to this size come from the pool; larger ones from operator new.
constexpr size_t kLargestBlock = 256;

void* allocate(size_t size);
void release(void* block, size_t size);
// Puts `count` free blocks of `size` bytes on this thread's list (fewer
// when as many are free already), so that a first burst of actions of
// that size asks malloc nothing.
void reserve(size_t size, size_t count);
// Free blocks of `size` bytes on this thread's list (for tests).
size_t freeCount(size_t size);

}  // namespace actionpool

// A standard allocator on the pool, for an action's own lists.
template <typename T>
struct ActionAllocator {
    using value_type = T;
    ActionAllocator() = default;
    template <typename U>
    ActionAllocator(const ActionAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > kMaxCount) throw std::bad_array_new_length();
        return static_cast<T*>(actionpool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { actionpool::release(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const ActionAllocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const ActionAllocator<U>&) const {
        return false;
    }

private:
    static constexpr size_t kMaxCount = size_t(-1) / sizeof(T);
};

}  // namespace eng
