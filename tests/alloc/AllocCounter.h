#pragma once
// Counts heap allocations made on the calling thread between start() and
// stop(), for tests that hold frames to "no allocation at all".
//
// Only this test program links it: it replaces the C allocator's entry
// points (malloc, calloc, realloc and the aligned ones; operator new reaches
// them too), forwarding to glibc's own allocator. Under AddressSanitizer,
// which owns malloc itself, it counts through the sanitizer's allocation
// hooks instead. Allocations of other threads (the audio callback, a
// picture decoder) are not counted: a frame is what the main thread does.
#include <cstddef>
#include <cstdint>
#include <string>

namespace alloccount {

// Begins counting this thread's allocations from zero. With `keepStacks`,
// the call stacks of the first few allocations are kept for describe().
void start(bool keepStacks = false);
// Ends counting; returns how many allocations were made since start().
uint64_t stop();
// Allocations counted so far by the running (or last) count.
uint64_t count();
// Allocations made inside other people's libraries are told apart: one
// whose call stack passes through a shared object whose path contains one
// of `parts` (the GL driver's, say) is not counted but set aside. `parts`
// must stay valid (string literals); null or none turns this off.
void setForeignLibraries(const char* const* parts, size_t n);
// Allocations of the running (or last) count that were set aside as foreign.
uint64_t foreignCount();
// The kept call stacks, one block per allocation, symbolised as far as the
// program's exported names allow; empty without keepStacks.
std::string describe();

// Counts this thread's allocations for its lifetime.
class Scope {
public:
    explicit Scope(bool keepStacks = false) { start(keepStacks); }
    ~Scope() { stop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    uint64_t count() const { return alloccount::count(); }
};

}  // namespace alloccount
