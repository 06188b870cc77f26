#pragma once
// The local answers to the leaderboard and game-centre requests on hosts
// without those services: RanksLayer lists the ten best runs on this device
// (score, level reached, date), StatsLayer the lifetime figures
// (data/PlayRecords.h). Both are full-screen dialogs over a dark shade,
// built from their layout files, closed by "_close".
#include <string>

#include "gex/Form.h"

// The best runs: "ui/ranks.gui" holds the scroll view "_list", which gets
// one "ui/rank_row.gui" per run (labels "_rank", "_score", "_level",
// "_date"), and "_empty", shown while there is no run.
class RanksLayer : public gex::Form {
public:
    static RanksLayer* create();
    bool init() override;
    void close(eng::Ref* sender);

    static constexpr uint8_t kShadeOpacity = 150;
};

// The figures: "ui/stats.gui" with the value labels "_games", "_bestLevel",
// "_bestScore", "_largestGroup", "_tilesPopped" and "_toolsUsed".
class StatsLayer : public gex::Form {
public:
    static StatsLayer* create();
    bool init() override;
    void close(eng::Ref* sender);

    static constexpr uint8_t kShadeOpacity = 150;
};
