// gleamdrop_balance: plays whole seeded games with each player model on the
// shipped data and writes the balance report.
//
//   gleamdrop_balance [--assets DIR] [--out DIR] [--games N] [--strong-games N]
//                     [--seed S] [--threads N] [--models a,b,...]
//                     [--level-cap N]
//
// Without --out it prints the bands and the players' table only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "Players.h"
#include "Report.h"
#include "Simulation.h"

namespace {

// Binary mode keeps line ends the same on every platform. A failed open also shows up in the
// returned state; the folder must already exist, since ofstream does not create one.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

// Accepts only text that is a number to its last character: "12x" and "" both fail. `out` is
// overwritten even on failure, so callers should pass a scratch variable.
bool parseInt(const char* s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    return end && *end == '\0' && end != s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = GLEAMDROP_ASSET_DIR, out;
    long long games = 2000, strongGames = 200, seed = 20261224, threads = 0, levelCap = 60;
    std::string models;
    bool perLayout = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        // Numbers are parsed into `v` and reach their option only once known to be whole and not
        // negative. "--games -5", an unknown option or a missing value all end in the usage text
        // and exit code 2, while "--games 0" is accepted.
        long long v = 0;
        if (a == "--assets" && hasValue) {
            assets = argv[++i];
        } else if (a == "--out" && hasValue) {
            out = argv[++i];
        } else if (a == "--layouts") {
            perLayout = true;
        } else if (a == "--models" && hasValue) {
            models = argv[++i];
        } else if (long long* slot = a == "--games"          ? &games
                                     : a == "--strong-games" ? &strongGames
                                     : a == "--seed"         ? &seed
                                     : a == "--threads"      ? &threads
                                     : a == "--level-cap"    ? &levelCap
                                                             : nullptr;
                   slot && hasValue && parseInt(argv[i + 1], v) && v >= 0) {
            *slot = v;
            // Steps over the value, which would otherwise be read as the next option.
            ++i;
        } else {
            std::cerr << "usage: gleamdrop_balance [--assets DIR] [--out DIR] [--games N] "
                         "[--strong-games N] [--seed S] [--threads N] [--models a,b,...] "
                         "[--level-cap N]\n";
            return 2;
        }
    }
    balance::GameData data;
    std::string error;
    if (!balance::loadGameData(assets, data, error)) {
        std::cerr << "gleamdrop_balance: " << error << "\n";
        return 1;
    }
    std::vector<std::string> names;
    if (models.empty()) {
        names = balance::playerNames();
    } else {
        std::stringstream ss(models);
        for (std::string m; std::getline(ss, m, ',');) {
            // The player is built only to test the name and is dropped at once; runModel and
            // layoutScores make their own, one per thread. Checking here matters because both skip
            // play without an error when makePlayer gives null.
            if (!balance::makePlayer(m)) {
                std::cerr << "gleamdrop_balance: unknown model '" << m << "'\n";
                return 2;
            }
            names.push_back(m);
        }
    }

    if (perLayout) {
        // Each layout alone: what every model makes of it, for choosing them.
        std::vector<std::vector<double>> scores;
        // In this mode --games is the number of repeats per layout, for "strong" too, and
        // --strong-games, --level-cap and --out have no effect.
        for (const std::string& m : names)
            scores.push_back(balance::layoutScores(data, m, static_cast<int>(games),
                                                   static_cast<uint64_t>(seed),
                                                   static_cast<int>(threads)));
        std::printf("layout");
        for (const std::string& m : names) std::printf(" %9s", m.c_str());
        std::printf("\n");
        for (size_t k = 0; k < data.layouts.size(); ++k) {
            // Layouts are numbered from 1 in the table, though `k` counts from 0.
            std::printf("%6zu", k + 1);
            for (const auto& s : scores) std::printf(" %9.0f", s[k]);
            std::printf("\n");
        }
        return 0;
    }

    auto start = std::chrono::steady_clock::now();
    std::vector<balance::ModelStats> runs;
    balance::RunOptions opt;
    opt.seed = static_cast<uint64_t>(seed);
    opt.threads = static_cast<int>(threads);
    // The parser lets 0 through, so the cap is raised to at least 1 here.
    opt.game.levelCap = static_cast<int>(std::max(levelCap, 1LL));
    // Each run reuses `opt` and changes only tool use and game count. The seed stays the same, so
    // game i draws on the same stream number for every model, with tools or without.
    auto run = [&](const std::string& m, bool tools) {
        opt.game.useTools = tools;
        opt.games = static_cast<int>(m == "strong" ? strongGames : games);
        auto t0 = std::chrono::steady_clock::now();
        runs.push_back(balance::runModel(data, m, opt));
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Progress goes to stderr, leaving stdout to the report alone.
        std::fprintf(stderr, "%-10s %-8s %5d games  median level %5.1f  %6.1f s\n", m.c_str(),
                     tools ? "tools" : "no tools", opt.games, runs.back().medianReached(), s);
    };
    // Order matters: checkBands expects the runs with tools first and the two without tools after
    // them.
    for (const std::string& m : names) run(m, true);
    for (const std::string& m : names)
        if (m == "largest" || m == "lookahead") run(m, false);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    balance::ReportInfo info;
    info.seed = static_cast<uint64_t>(seed);
    info.games = static_cast<int>(games);
    info.strongGames = static_cast<int>(strongGames);
    info.seconds = seconds;
    // Taken from `opt`, so the report shows the cap after clamping, not the number typed.
    info.levelCap = opt.game.levelCap;
    info.threads = threads > 0 ? static_cast<int>(threads)
                               : static_cast<int>(std::thread::hardware_concurrency());
    std::string md = balance::reportMarkdown(data, runs, info);
    // Without an output folder the whole page goes to stdout and the survival table is not made.
    if (out.empty()) {
        std::cout << md;
        return 0;
    }
    // The files are written in turn: if the report fails, the table is not tried, and if the table
    // fails, report.md stays behind. Either way the exit code is 1.
    if (!writeFile(out + "/report.md", md) ||
        !writeFile(out + "/survival.csv", balance::survivalCsv(runs))) {
        std::cerr << "gleamdrop_balance: cannot write the report under " << out << "\n";
        return 1;
    }
    std::cerr << "wrote " << out << "/report.md and " << out << "/survival.csv\n";
    return 0;
}
