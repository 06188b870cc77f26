// A writer process is killed with SIGKILL at random moments in the middle of
// a burst of writes, many times over. After every kill the file on disk must
// be exactly the store as it stood after some whole number of writes: every
// write the writer saw complete, plus at most the one in flight.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

using eng::SettingsStore;
using Type = SettingsStore::Type;

struct Write {
    std::string key;
    SettingsStore::Value value;
};

// Write number j of the endless burst. The keys cycle through every type; the
// long record changes length so the file size moves too.
Write writeAt(uint64_t j) {
    const int n = static_cast<int>(j);
    switch (j % 4) {
        case 0:
            return {"cur_level", {Type::Int, n, {}}};
        case 1:
            return {"ISSAVE", {Type::Bool, static_cast<int>((j / 4) % 2), {}}};
        case 2:
            return {"res",
                    {Type::String, 0,
                     std::string(3000 + (j * 37) % 2000, static_cast<char>('a' + j % 26))}};
        default:
            return {"name" + std::to_string(j % 3),
                    {Type::String, 0, "n" + std::to_string(j) + std::string(1, '\0')}};
    }
}

void apply(SettingsStore::Values& values, uint64_t j) {
    Write w = writeAt(j);
    values[w.key] = w.value;
}

bool storeThrough(SettingsStore& store, const Write& w) {
    switch (w.value.type) {
        case Type::Bool:
            return store.setBool(w.key, w.value.number != 0);
        case Type::Int:
            return store.setInt(w.key, w.value.number);
        case Type::String:
            return store.setString(w.key, w.value.text);
    }
    return false;
}

// Sent once the child has its store open, before its first write.
constexpr uint64_t kReady = ~uint64_t{0};

// The child: opens the store, says it is ready, then writes first, first+1,
// ... and reports each completed write's number on the pipe. Never returns.
[[noreturn]] void writer(const std::string& path, uint64_t first, int ackFd) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
#endif
    SettingsStore store;
    store.open(std::make_unique<eng::FileSettingsBackend>(path));
    if (::write(ackFd, &kReady, sizeof kReady) != static_cast<ssize_t>(sizeof kReady)) ::_exit(4);
    for (uint64_t j = first; j < first + 100000; ++j) {
        if (!storeThrough(store, writeAt(j))) ::_exit(3);
        if (::write(ackFd, &j, sizeof j) != static_cast<ssize_t>(sizeof j)) ::_exit(4);
    }
    ::_exit(0);
}

TEST(SettingsCrash, KilledWriterLeavesTheOldOrTheNewValueOfEveryKey) {
    char tmpl[] = "/tmp/gleamdrop-crash-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string path = dir + "/settings";

    // Kill within a few writes' time, whatever this disk's fsync costs, so
    // kills land both between and inside writes and the writer still makes
    // progress from one kill to the next.
    long writeUs;
    {
        SettingsStore scratch;
        scratch.open(std::make_unique<eng::FileSettingsBackend>(dir + "/scratch"));
        const auto t0 = std::chrono::steady_clock::now();
        for (uint64_t j = 0; j < 8; ++j) ASSERT_TRUE(storeThrough(scratch, writeAt(j)));
        writeUs = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - t0)
                                        .count() /
                                    8);
    }
    std::mt19937 rng(12345);
    std::uniform_int_distribution<long> delayUs(0, 300 + 3 * writeUs);
    SettingsStore::Values expected;  // the store after `done` writes
    uint64_t done = 0;
    int iterations = 0, leftTemporary = 0;

    // The run stops at kMostKills, or earlier once it has proved something
    // (enough kills, a write that survived one, a kill inside a write) and
    // its time is up. A loaded machine makes every kill slower; it must only
    // make the run longer, never fail it.
    constexpr int kMostKills = 200, kFewestKills = 40;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto mayStop = [&] {
        return iterations >= kFewestKills && done > 0 && leftTemporary > 0 &&
               std::chrono::steady_clock::now() >= deadline;
    };

    for (; iterations < kMostKills && !mayStop(); ++iterations) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writer(path, done, fds[1]);
        }
        ::close(fds[1]);
        // The kill window is counted from the writer's start, not from the
        // fork: a busy machine may take longer to get the child going than
        // the whole window, and every kill would then land before any write.
        uint64_t ready = 0;
        ASSERT_EQ(::read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready))
            << "the writer died before its store was open";
        ASSERT_EQ(ready, kReady);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer stopped by itself with " << WEXITSTATUS(status);

        // Acks arrive in order; the last one is the last write known complete.
        uint64_t acked = 0, ack;
        bool anyAck = false;
        while (::read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
            ASSERT_EQ(ack, anyAck ? acked + 1 : done);
            acked = ack;
            anyAck = true;
        }
        ::close(fds[0]);
        if (::access((path + ".tmp").c_str(), F_OK) == 0) ++leftTemporary;

        // Everything acknowledged is there; the unacknowledged next write may
        // or may not be — nothing else is allowed.
        SettingsStore::Values atLeast = expected;
        for (uint64_t j = done; anyAck && j <= acked; ++j) apply(atLeast, j);
        const uint64_t floor = anyAck ? acked + 1 : done;
        SettingsStore::Values orOneMore = atLeast;
        apply(orOneMore, floor);

        const std::string blob = eng::FileSettingsBackend(path).load();
        SettingsStore::Values onDisk;
        if (floor == 0 && blob.empty()) continue;  // killed before the very first write landed
        ASSERT_TRUE(SettingsStore::decode(blob, onDisk))
            << "iteration " << iterations << ": a broken file of " << blob.size() << " bytes";
        if (onDisk == atLeast) {
            done = floor;
            expected = std::move(atLeast);
        } else {
            ASSERT_EQ(onDisk, orOneMore)
                << "iteration " << iterations << ": neither the old nor the new store";
            done = floor + 1;
            expected = std::move(orOneMore);
        }

        // What the next writer starts from is also what a restarted game sees.
        SettingsStore reopened;
        ASSERT_TRUE(reopened.open(std::make_unique<eng::FileSettingsBackend>(path)));
        ASSERT_EQ(reopened.values(), expected);
    }
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::printf(
        "[ crash    ] %d kills, %d left a half-made temporary file, %llu writes survived (one "
        "write: %ld us)\n",
        iterations, leftTemporary, static_cast<unsigned long long>(done), writeUs);
    EXPECT_GE(iterations, kFewestKills);
    EXPECT_GT(done, 0u) << "the writer never got a write done: the test proved nothing";
    EXPECT_GT(leftTemporary, 0) << "no kill landed inside a write: the test proved nothing";
}

}  // namespace
