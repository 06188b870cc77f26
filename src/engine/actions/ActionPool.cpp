#include "engine/actions/ActionPool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define GLEAMDROP_ACTION_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLEAMDROP_ACTION_POOL 0
#endif
#endif
#ifndef GLEAMDROP_ACTION_POOL
#define GLEAMDROP_ACTION_POOL 1
#endif

namespace eng::actionpool {

#if GLEAMDROP_ACTION_POOL

namespace {

constexpr size_t kGrain = 16;  // every block is aligned as malloc aligns
constexpr size_t kClasses = kLargestBlock / kGrain;
// A chunk holds about this many bytes of blocks.
constexpr size_t kChunkBytes = 16 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// The head of each size's free list; zero-initialised and trivially
// destructible, so it needs no guard and outlives every static destructor
// of its thread.
thread_local FreeBlock* tFree[kClasses];
thread_local size_t tFreeCount[kClasses];

// Every chunk ever made, linked through its first bytes, so that the
// memory stays reachable for leak checkers whichever thread's list holds it.
struct Chunk {
    Chunk* next;
};
std::atomic<Chunk*> gChunks{nullptr};
constexpr size_t kChunkHeader = (sizeof(Chunk) + kGrain - 1) / kGrain * kGrain;

size_t classOf(size_t size) {
    return size == 0 ? 0 : (size - 1) / kGrain;
}

// Carves `blocks` blocks of class c from one new chunk onto the free list.
bool grow(size_t c, size_t blocks) {
    const size_t blockSize = (c + 1) * kGrain;
    void* memory = std::malloc(kChunkHeader + blocks * blockSize);
    if (!memory) return false;
    auto* chunk = static_cast<Chunk*>(memory);
    chunk->next = gChunks.load(std::memory_order_relaxed);
    while (!gChunks.compare_exchange_weak(chunk->next, chunk, std::memory_order_release,
                                          std::memory_order_relaxed)) {
    }
    auto* bytes = static_cast<unsigned char*>(memory) + kChunkHeader;
    for (size_t i = blocks; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(bytes + i * blockSize);
        block->next = tFree[c];
        tFree[c] = block;
    }
    tFreeCount[c] += blocks;
    return true;
}

size_t chunkBlocks(size_t c) {
    const size_t blocks = kChunkBytes / ((c + 1) * kGrain);
    return blocks < 16 ? 16 : blocks;
}

}  // namespace

void* allocate(size_t size) {
    if (size > kLargestBlock) return ::operator new(size);
    const size_t c = classOf(size);
    if (!tFree[c] && !grow(c, chunkBlocks(c))) throw std::bad_alloc();
    FreeBlock* block = tFree[c];
    tFree[c] = block->next;
    --tFreeCount[c];
    return block;
}

void release(void* block, size_t size) {
    if (!block) return;
    if (size > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    const size_t c = classOf(size);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = tFree[c];
    tFree[c] = free;
    ++tFreeCount[c];
}

void reserve(size_t size, size_t count) {
    if (size > kLargestBlock) return;
    const size_t c = classOf(size);
    if (tFreeCount[c] < count) grow(c, count - tFreeCount[c]);
}

size_t freeCount(size_t size) {
    return size <= kLargestBlock ? tFreeCount[classOf(size)] : 0;
}

#else

void* allocate(size_t size) {
    return ::operator new(size);
}

void release(void* block, size_t) {
    if (block) ::operator delete(block);
}

void reserve(size_t, size_t) {}

size_t freeCount(size_t) {
    return 0;
}

#endif

}  // namespace eng::actionpool
