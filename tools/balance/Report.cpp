/*
 * Turns the finished runs of the simulated players into text: a Markdown report and a CSV of
 * survival per level. checkBands picks the runs it needs by model and tool use and compares their
 * figures with fixed target ranges. reportMarkdown prints those verdicts first, then the
 * per-player and per-level tables. Both outputs are built in memory and returned as strings.
 * Levels are 0-based as indices and 1-based in print.
 */
#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace balance {
namespace {

// `f` must hold exactly one conversion, for a double. Text beyond 63 characters is cut to fit the
// buffer.
std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// Takes a fraction, not a percentage: 0.125 gives "12.5 %".
std::string pct(double share) {
    return fmt("%.1f %%", share * 100.0);
}

// Keeps the two runs of one model apart in headings. The result goes unquoted into table cells and
// the CSV header, which works because the names in playerNames() hold no comma or pipe.
std::string runName(const ModelStats& r) {
    return r.tools ? r.model : r.model + " (no tools)";
}

// The share of games still playing at the start of 0-based `level`.
double alive(const ModelStats& r, int level) {
    if (r.games == 0) return 0.0;
    // A level past the end of this run's table was reached by no game, so tables can run to the
    // longest run's last level.
    int n = level < static_cast<int>(r.levels.size()) ? r.levels[static_cast<size_t>(level)].reached
                                                      : 0;
    return static_cast<double>(n) / r.games;
}

// The value at the nearest rank, with no interpolation. With 10 games and q = 0.25 the rank is
// 0.25 * 9 + 0.5 = 2.75, cut to index 2, the third smallest. Sorts a copy, as the run is const; 0
// when no game was played.
int percentile(const ModelStats& r, double q) {
    if (r.reached.empty()) return 0;
    std::vector<int> v = r.reached;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

// The pointer leads into `runs`, so it holds only while that vector is alive and unchanged. Null
// when the combination was not played.
const ModelStats* findRun(const std::vector<ModelStats>& runs, const std::string& model,
                          bool tools) {
    for (const ModelStats& r : runs)
        if (r.model == model && r.tools == tools) return &r;
    return nullptr;
}

// A band whose runs are missing is left out rather than reported as failed. Verdicts use the
// unrounded figures, so a ratio of 1.596 prints as "1.60" and still misses a lower limit of 1.6.
std::vector<Band> checkBands(const std::vector<ModelStats>& runs, int tableLevels) {
    std::vector<Band> bands;
    const ModelStats* rnd = findRun(runs, "random", true);
    const ModelStats* big = findRun(runs, "largest", true);
    const ModelStats* look = findRun(runs, "lookahead", true);
    const ModelStats* strong = findRun(runs, "strong", true);
    const ModelStats* bigBare = findRun(runs, "largest", false);
    const ModelStats* lookBare = findRun(runs, "lookahead", false);
    if (rnd) {
        double share = rnd->lostBy(3);
        bands.push_back({"random player loses within levels 1-3", "more than half of games",
                         pct(share) + " (median level " + fmt("%.1f", rnd->medianReached()) + ")",
                         share > 0.5});
        // Index 1 is level 2, and a game gets there only by passing level 1, so this is the share
        // that won level 1.
        double first = alive(*rnd, 1);
        bands.push_back({"a careless (random) player can still win level 1", "20-90 % of games",
                         pct(first), first >= 0.2 && first <= 0.9});
    }
    if (big) {
        double first = alive(*big, 1);
        bands.push_back({"level 1 is won with a little care (largest-group player)",
                         "at least 80 % of games", pct(first), first >= 0.8});
        double m = big->medianReached();
        bands.push_back({"largest-group player, median level reached", "6-10", fmt("%.1f", m),
                         m >= 6 && m <= 10});
        double open = big->openedClearedShare(2);
        bands.push_back({"largest-group player, levels after level 2 that open already cleared",
                         "below 10 %", pct(open), open < 0.10});
    }
    if (big && look) {
        // The floor of 1 keeps an empty run's median from becoming a zero divisor. Medians of 16
        // and 8 give 2.00, which holds.
        double ratio = look->medianReached() / std::max(big->medianReached(), 1.0);
        bands.push_back({"lookahead player's median over the largest-group player's",
                         "about 2 (1.6-2.6)", fmt("%.2f", ratio), ratio >= 1.6 && ratio <= 2.6});
    }
    if (strong && !strong->levels.empty()) {
        double m = strong->medianReached();
        // The comparison is strict: with a table of 20 levels, a median of 20.0 fails and 20.5
        // holds.
        bands.push_back({"strong player, median level reached",
                         "above " + std::to_string(tableLevels) + " (past the goal table)",
                         fmt("%.1f", m), m > tableLevels});
    }
    if (big && bigBare) {
        // Same model with and without tools, so the difference is what the tools bring; "%+.1f"
        // keeps the sign, as a loss is possible.
        double gain = big->medianReached() - bigBare->medianReached();
        bands.push_back({"tools help the largest-group player (median gain)", "at least 1 level",
                         fmt("%+.1f", gain), gain >= 1.0});
    }
    if (look && lookBare) {
        double gain = look->medianReached() - lookBare->medianReached();
        bands.push_back({"tools help the lookahead player (median gain)", "at least 1 level",
                         fmt("%+.1f", gain), gain >= 1.0});
    }
    return bands;
}

std::string reportMarkdown(const GameData& data, const std::vector<ModelStats>& runs,
                           const ReportInfo& info) {
    int tableLevels = static_cast<int>(data.goalTable.size());
    std::vector<Band> bands = checkBands(runs, tableLevels);

    std::ostringstream o;
    // The tool counts in this text are literals that match the defaults in GameOptions; changing
    // those defaults means changing the sentence too.
    o << "# Balance report\n\n"
      << "Written by `make balance` (tools/balance). Whole games on the shipped data: the running "
         "score against each level's goal, the fixed layouts once each per game in a random colour "
         "shift and then random boards, the level-end bonus, and 5 hammers and 5 reshuffles at the "
         "start of each game, spent when a level would otherwise be lost.\n\n"
      << "Seed " << info.seed << "; " << info.games << " games per model, " << info.strongGames
      << " for the strong player; " << info.threads << " threads, " << fmt("%.0f", info.seconds)
      << " s in all.\n\n";

    o << "![Share of games still alive at each level](survival.png)\n\n";

    o << "## Bands\n\n| target | aim | measured | holds |\n|---|---|---|---|\n";
    for (const Band& b : bands)
        o << "| " << b.what << " | " << b.aim << " | " << b.got << " | "
          << (b.holds ? "yes" : "**no**") << " |\n";

    o << "\n## Players\n\n"
      << "| player | games | level reached: p10 / p25 / median / p75 / p90 | mean | opened already "
         "cleared (all / after level 2) | points per level | bonus per level | hammers / "
         "reshuffles "
         "per game | still alive at level "
      << info.levelCap << " |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const ModelStats& r : runs) {
        double mean = 0;
        for (int v : r.reached) mean += v;
        // The divisor is at least 1, so a run without games prints a mean of 0. The explicit
        // size_t is needed because std::max wants both arguments of one type.
        mean /= std::max<size_t>(r.reached.size(), 1);
        o << "| " << runName(r) << " | " << r.games << " | " << percentile(r, 0.1) << " / "
          << percentile(r, 0.25) << " / " << fmt("%.1f", r.medianReached()) << " / "
          << percentile(r, 0.75) << " / " << percentile(r, 0.9) << " | " << fmt("%.1f", mean)
          << " | " << pct(r.openedClearedShare(0)) << " / " << pct(r.openedClearedShare(2)) << " | "
          << fmt("%.0f", r.pointsPerLevel()) << " | " << fmt("%.0f", r.bonusPerLevel()) << " | "
          << fmt("%.2f", r.toolsPerGame(true)) << " / " << fmt("%.2f", r.toolsPerGame(false))
          << " | " << r.cutOff << " |\n";
    }

    // This table shows only runs with tools. The heading, the separator and the body rows must
    // skip the same runs, or the columns no longer line up.
    o << "\n## Goals\n\n| level | goal | step |";
    for (const ModelStats& r : runs)
        if (r.tools) o << " " << r.model << ": alive / passed / opened cleared / points / bonus |";
    o << "\n|---|---|---|";
    for (const ModelStats& r : runs)
        if (r.tools) o << "---|";
    o << "\n";
    int maxLevel = 0;
    for (const ModelStats& r : runs)
        maxLevel = std::max(maxLevel, static_cast<int>(r.levels.size()));
    // Limits both this table and the distribution below to 40 rows; games that ended later are not
    // shown there, so a column can add up to less than 100 %.
    maxLevel = std::min(maxLevel, 40);
    for (int lv = 0; lv < maxLevel; ++lv) {
        // The first level's step is its whole goal, counted from 0.
        int goal = data.goal(lv), prev = lv > 0 ? data.goal(lv - 1) : 0;
        o << "| " << lv + 1 << (lv >= tableLevels ? " (rule)" : "") << " | " << goal << " | "
          << goal - prev << " |";
        for (const ModelStats& r : runs) {
            if (!r.tools) continue;
            // Besides marking the gap with a dash, this keeps the divisions by `reached` below
            // from dividing by zero.
            if (lv >= static_cast<int>(r.levels.size()) ||
                r.levels[static_cast<size_t>(lv)].reached == 0) {
                o << " - |";
                continue;
            }
            const LevelStats& l = r.levels[static_cast<size_t>(lv)];
            // Passed, opened cleared, points and bonus are taken over the games that reached this
            // level, while alive is over all games. If 50 of 200 games get here and 30 pass, the
            // cell starts "25.0 % / 60 %".
            double n = l.reached;
            o << " " << pct(alive(r, lv)) << " / " << fmt("%.0f %%", 100.0 * l.passed / n) << " / "
              << fmt("%.0f %%", 100.0 * l.openedCleared / n) << " / " << fmt("%.0f", l.points / n)
              << " / " << fmt("%.0f", l.bonus / n) << " |";
        }
        o << "\n";
    }

    o << "\n## Level reached, distribution\n\nShare of games that ended on each level "
         "(the level lost).\n\n| level |";
    for (const ModelStats& r : runs) o << " " << runName(r) << " |";
    o << "\n|---|";
    for (size_t i = 0; i < runs.size(); ++i) o << "---|";
    o << "\n";
    // Counts from 1, unlike the goals loop, because the values in `reached` are 1-based levels.
    for (int lv = 1; lv <= maxLevel; ++lv) {
        o << "| " << lv << " |";
        for (const ModelStats& r : runs) {
            long n = std::count(r.reached.begin(), r.reached.end(), lv);
            // A dash stands for no games at all, so a rare level that rounds to "0.0 %" can still
            // be told from an empty one.
            o << " " << (n ? pct(static_cast<double>(n) / r.games) : std::string("-")) << " |";
        }
        o << "\n";
    }
    o << "\nThe bonus table (tiles left 0, 1, ...):";
    for (int v : data.awardTable) o << " " << v;
    o << "; " << data.layouts.size() << " fixed layouts; the goal table has " << tableLevels
      << " levels, then each level adds 4000.\n";
    return o.str();
}

// Rows run to the last level any game played: a game stopped at the level
// cap is still alive there, so no row claims it lost beyond.
std::string survivalCsv(const std::vector<ModelStats>& runs) {
    std::ostringstream o;
    o << "level";
    for (const ModelStats& r : runs) o << "," << runName(r);
    o << "\n";
    // No 40-row limit here, unlike the report's tables.
    int maxLevel = 0;
    for (const ModelStats& r : runs)
        maxLevel = std::max(maxLevel, static_cast<int>(r.levels.size()));
    for (int lv = 0; lv < maxLevel; ++lv) {
        o << lv + 1;
        // Plain fractions from 0 to 1, in the heading's run order; a run that ended earlier gets
        // 0.0000, so each row has the same number of fields.
        for (const ModelStats& r : runs) o << "," << fmt("%.4f", alive(r, lv));
        o << "\n";
    }
    return o.str();
}

}  // namespace balance
