/*
 * Plays a model's games, or single layouts, on a pool of threads and reduces the results to
 * averages, shares and a median. Workers take indexes from one shared counter and write each
 * result into the slot of its own index, so no lock is needed. Adding up starts only after the
 * threads have joined and goes through the slots in game order, which keeps thread timing out of
 * the totals. The ModelStats methods then derive their figures from those totals and return 0 when
 * there is nothing to divide by.
 */
#include "Simulation.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "Players.h"

namespace balance {

// Sorts a copy, because `reached` has to stay in game order. An even count averages the middle
// two: 3, 5, 8, 10 gives 6.5.
double ModelStats::medianReached() const {
    if (reached.empty()) return 0.0;
    std::vector<int> v = reached;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double ModelStats::lostBy(int level) const {
    if (reached.empty()) return 0.0;
    long n = std::count_if(reached.begin(), reached.end(), [&](int r) { return r <= level; });
    return static_cast<double>(n) / static_cast<double>(reached.size());
}

namespace {

// The sum of one level figure over the levels from `fromLevel` on, per
// level played.
double perLevelPlayed(const std::vector<LevelStats>& levels, int fromLevel,
                      long (*figure)(const LevelStats&)) {
    // Divides the pooled sums instead of averaging per-level ratios, so a level few games got to
    // weighs little. With 10 of 100 on one level and 10 of 10 on the next, the result is 20/110,
    // about 0.18, not 0.55.
    long played = 0, sum = 0;
    for (size_t i = static_cast<size_t>(std::max(fromLevel, 0)); i < levels.size(); ++i) {
        played += levels[i].reached;
        sum += figure(levels[i]);
    }
    return played ? static_cast<double>(sum) / static_cast<double>(played) : 0.0;
}

}  // namespace

double ModelStats::openedClearedShare(int fromLevel) const {
    return perLevelPlayed(levels, fromLevel,
                          [](const LevelStats& l) { return long{l.openedCleared}; });
}

double ModelStats::pointsPerLevel() const {
    return perLevelPlayed(levels, 0, [](const LevelStats& l) { return l.points; });
}

double ModelStats::bonusPerLevel() const {
    return perLevelPlayed(levels, 0, [](const LevelStats& l) { return l.bonus; });
}

double ModelStats::toolsPerGame(bool hammers) const {
    long n = 0;
    for (const LevelStats& l : levels) n += hammers ? l.hammers : l.reshuffles;
    return games ? static_cast<double>(n) / games : 0.0;
}

namespace {

// Runs job(i) for i in 0 .. n - 1 on `threads` threads (0: every core);
// each thread makes its own job with makeJob().
template <class MakeJob>
void parallelFor(int n, int threads, MakeJob makeJob) {
    std::atomic<int> next{0};
    // hardware_concurrency() may return 0 when the count is unknown; the clamp below then still
    // gives one thread, and never more threads than jobs.
    int t = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
    t = std::max(1, std::min(t, std::max(n, 1)));
    std::vector<std::thread> pool;
    for (int k = 0; k < t; ++k)
        pool.emplace_back([&] {
            // Made inside the worker, so makeJob() can run on several threads at once.
            auto job = makeJob();
            for (int i; (i = next.fetch_add(1)) < n;) job(i);
        });
    // The workers hold references to locals of this function and its callers, so all must finish
    // before it returns.
    for (std::thread& th : pool) th.join();
}

}  // namespace

std::vector<double> layoutScores(const GameData& data, const std::string& model, int repeats,
                                 uint64_t seed, int threads) {
    int n = static_cast<int>(data.layouts.size());
    std::vector<double> out(static_cast<size_t>(n), 0.0);
    parallelFor(n, threads, [&] {
        std::shared_ptr<Player> player = makePlayer(model);
        return [&, player](int k) {
            if (!player) return;
            long total = 0;
            for (int r = 0; r < repeats; ++r) {
                // The stream depends on layout and repeat but not on the model, so every model
                // starts a given repeat from the same generator state.
                Rng moves =
                    Rng::stream(seed, static_cast<uint64_t>(k), static_cast<uint64_t>(r) + 100);
                Rng shuffles = moves;
                Toolbox none;
                LevelRecord rec = playBoard(data, *player, data.layouts[static_cast<size_t>(k)], 0,
                                            0, none, moves, shuffles);
                total += rec.points + rec.bonus;
            }
            out[static_cast<size_t>(k)] = repeats > 0 ? static_cast<double>(total) / repeats : 0.0;
        };
    });
    return out;
}

ModelStats runModel(const GameData& data, const std::string& model, const RunOptions& opt) {
    std::vector<GameRecord> records(static_cast<size_t>(std::max(opt.games, 0)));
    parallelFor(opt.games, opt.threads, [&] {
        // One player per thread: the search players keep their plans in it.
        std::shared_ptr<Player> player = makePlayer(model);
        return [&, player](int g) {
            if (player)
                records[static_cast<size_t>(g)] =
                    playGame(data, *player, opt.game, opt.seed, static_cast<uint64_t>(g));
        };
    });

    ModelStats st;
    st.model = model;
    st.tools = opt.game.useTools;
    st.games = opt.games;
    for (const GameRecord& g : records) {
        st.reached.push_back(g.reached());
        st.cutOff += g.cutOff ? 1 : 0;
        st.totalScore += g.score;
        for (const LevelRecord& l : g.levels) {
            // The table grows to the deepest level seen: a record for level 4 makes it 5 entries
            // long.
            if (st.levels.size() <= static_cast<size_t>(l.level))
                st.levels.resize(static_cast<size_t>(l.level) + 1);
            LevelStats& s = st.levels[static_cast<size_t>(l.level)];
            ++s.reached;
            s.passed += l.passed ? 1 : 0;
            s.openedCleared += l.openedCleared ? 1 : 0;
            s.points += l.points;
            s.bonus += l.bonus;
            s.boardsCleared += l.left == 0 ? 1 : 0;
            s.hammers += l.hammers;
            s.reshuffles += l.reshuffles;
        }
    }
    return st;
}

}  // namespace balance
