// What one settings write costs. The file case is dominated by the two
// fsyncs of the atomic replace, so it is measured in wall time; the memory
// case is the store's own share (encoding the whole store).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/storage/SettingsStore.h"

namespace {

// The keys the game keeps besides its save record.
void fillLikeTheGame(eng::SettingsStore& store) {
    store.setBool("ISSAVE", true);
    store.setBool("isMusic", true);
    store.setBool("isEffect", true);
    store.setInt("newHammerNum", 5);
    store.setInt("newResetNum", 5);
}

std::string record(size_t n) {
    std::string s(n, 'A');
    for (size_t i = 0; i < n; ++i)
        s[i] = "ZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvutsrqponmlkjihgfedcba9876543210+/"[(i * 7919) % 64];
    return s;
}

void BM_SettingsSetString4KB_File(benchmark::State& state) {
    char tmpl[] = "/tmp/gleamdrop-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = tmpl;
    eng::SettingsStore store;
    store.open(std::make_unique<eng::FileSettingsBackend>(dir + "/settings"));
    fillLikeTheGame(store);
    std::string value = record(4096);
    for (auto _ : state) {
        value[0] = value[0] == 'A' ? 'B' : 'A';  // a real change every time
        if (!store.setString("res", value)) state.SkipWithError("the write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
    ::unlink((dir + "/settings").c_str());
    ::rmdir(dir.c_str());
}
BENCHMARK(BM_SettingsSetString4KB_File)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SettingsSetString4KB_Memory(benchmark::State& state) {
    eng::SettingsStore store;
    store.open(std::make_unique<eng::MemorySettingsBackend>());
    fillLikeTheGame(store);
    std::string value = record(4096);
    for (auto _ : state) {
        value[0] = value[0] == 'A' ? 'B' : 'A';
        benchmark::DoNotOptimize(store.setString("res", value));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_SettingsSetString4KB_Memory)->Unit(benchmark::kMicrosecond);

}  // namespace
