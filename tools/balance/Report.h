#pragma once
// The balance report: a markdown page of per-model figures, the bands the
// data is tuned to with what was measured, and the survival table the plot
// is drawn from.
#include <string>
#include <vector>

#include "Simulation.h"

namespace balance {

struct Band {
    std::string what;
    std::string aim;
    std::string got;
    bool holds = false;
};

// The balance targets checked against measured figures. `runs` must hold
// the five models with tools, then the largest-group and lookahead players
// without tools.
// `tableLevels` is the goal table's length.
std::vector<Band> checkBands(const std::vector<ModelStats>& runs, int tableLevels);

struct ReportInfo {
    uint64_t seed = 0;
    int games = 0;
    int strongGames = 0;
    double seconds = 0.0;
    int threads = 0;
    int levelCap = 0;
};

std::string reportMarkdown(const GameData& data, const std::vector<ModelStats>& runs,
                           const ReportInfo& info);
// One row per level: level, then the share of games alive at its start for
// each run, with a header naming the runs.
std::string survivalCsv(const std::vector<ModelStats>& runs);

// A run by its model name and tool use, or null.
const ModelStats* findRun(const std::vector<ModelStats>& runs, const std::string& model,
                          bool tools);

}  // namespace balance
