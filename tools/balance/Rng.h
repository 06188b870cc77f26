#pragma once
// A small seeded generator (splitmix64) whose draws are the same on every
// platform and standard library, so a run can be repeated from its seed.
#include <cstdint>

namespace balance {

class Rng {
public:
    explicit Rng(uint64_t seed) : _s(seed) {}
    // Several numbers folded into one independent stream.
    static Rng stream(uint64_t seed, uint64_t a, uint64_t b = 0) {
        Rng r(seed);
        r._s ^= mix(a + 0x632be59bd9b4e019ULL);
        r._s ^= mix(b + 0x9e3779b97f4a7c15ULL) * 3;
        return r;
    }
    uint64_t next() {
        _s += 0x9e3779b97f4a7c15ULL;
        return mix(_s);
    }
    // Uniform in 0 .. n - 1 (n > 0), without modulo bias.
    int below(int n) {
        uint64_t bound = static_cast<uint64_t>(n);
        uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        uint64_t x;
        do x = next();
        while (x >= limit);
        return static_cast<int>(x % bound);
    }

private:
    static uint64_t mix(uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    uint64_t _s;
};

}  // namespace balance
