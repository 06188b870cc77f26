// The soak: whole games played through the real application on the headless
// host and its real touch dispatch, by a seeded player that never gives up
// a run. It pops groups in both touch modes, uses the hammer and the
// reshuffle, waits for the hint, switches the touch mode, sends the app to
// the background and back, and quits and relaunches mid-level, always
// continuing the saved game. Every settle step checks the board's rules
// (the board reports to the sink installed here), and every level must end
// with a pass or a game over.
//
// Parameters (environment): GLEAMDROP_SOAK_LEVELS, the levels to finish
// (default 12, the short run of `make test`); GLEAMDROP_SOAK_SEED, the
// player's seed (default 1). `make soak` runs a long one.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/SettingsStore.h"
#include "play/GamePlay.h"

namespace {

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return end && *end == '\0' && n > 0 && n < 100000000 ? static_cast<int>(n) : fallback;
}

struct Figures {
    int levels = 0, passed = 0, lost = 0, games = 0;
    int relaunches = 0, backgrounds = 0, hammers = 0, reshuffles = 0, modeSwitches = 0, idles = 0,
        twoTapPops = 0;
    int faults = 0, stuck = 0;
    uint64_t frames = 0;
};

class Soak : public GamePlay {
protected:
    void SetUp() override {
        GamePlay::SetUp();
        StarMatrix::setFaultSink([this](const std::string& text) {
            if (++fig.faults <= 5)
                ADD_FAILURE() << "board rule broken: " << text << "\n" << where();
        });
    }

    std::string where() const {
        return "level " + std::to_string(data()->cur_level) + ", mode " +
               std::to_string(data()->touch_mode) + ", " + describe() + ", " + boardText();
    }
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // Frames stepped since the last level ended; a level that never ends is
    // caught here.
    void frame() {
        stepFrame();
        ++fig.frames;
        ++levelFrames;
    }
    void wait(float seconds) {
        for (int n = static_cast<int>(seconds * 60); n > 0; --n) frame();
    }
    void tapAt(int row, int col) {
        while (director()->getTotalFrames() < lastTapFrame + 7) frame();
        host->tap(cellPoint(row, col));
        lastTapFrame = director()->getTotalFrames();
        frame();
    }
    void button(const std::map<std::string, gex::EditorWidget>& ui, const std::string& name) {
        while (director()->getTotalFrames() < lastTapFrame + 7) frame();
        lastTapFrame = director()->getTotalFrames();
        press(ui, name);
        ++fig.frames;
        ++levelFrames;
    }
    void topUp(const char* key) {
        eng::SettingsStore& s = eng::SettingsStore::getInstance();
        if (s.getInt(key, 0) <= 0) s.setInt(key, 3);  // the shop refills them
    }

    // The board waits for the player: idle, showing the hint or with the
    // hammer armed, nothing queued and no tile on its way anywhere.
    bool ready() const {
        StarMatrix* b = board();
        if (!b || !b->waitSelectQueue.empty() || !b->checkWaitQueue.empty()) return false;
        if (b->state != MatrixState::RUNNING && b->state != MatrixState::MESS &&
            b->state != MatrixState::HAMMER)
            return false;
        for (int r = 0; r < GAMEDATA::kRows; ++r)
            for (int c = 0; c < GAMEDATA::kCols; ++c)
                if (Star* t = liveTile(r, c);
                    t && !t->isCanTouch() && t->state != StarState::SELECT)
                    return false;
        return true;
    }
    // A board that waits for the player while no pair is left must end at
    // once: a few frames on, it has to have left play.
    bool stuckWithoutPair() {
        if (!ready() || !groups().empty()) return false;
        for (int n = 0; n < 30 && ready(); ++n) frame();
        return ready();
    }

    void playerMove() {
        std::vector<Group> all = groups();
        const int roll = pick(100);
        if (roll < 66 && !all.empty()) {
            // Mostly the largest group (which passes levels), else any.
            const Group* g = &all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
            if (chance(50))
                for (const Group& k : all)
                    if (k.size > g->size) g = &k;
            tapAt(g->row, g->col);
            if (data()->touch_mode != 0) {
                if (chance(15) && all.size() > 1) {
                    const Group& other =
                        all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
                    tapAt(other.row, other.col);  // another group shown instead
                    if (chance(50)) wait(6.0f);   // and the hint comes round
                    tapAt(other.row, other.col);
                } else {
                    if (chance(10)) wait(6.0f);
                    tapAt(g->row, g->col);
                }
                ++fig.twoTapPops;
            }
        } else if (roll < 72) {
            tapAt(pick(10), pick(10));  // anywhere, a lone tile or a hole
        } else if (roll < 78) {
            topUp("newHammerNum");
            ++fig.hammers;
            pressHudNow("_item_hammer");
            const int how = pick(4);
            if (how == 0) {
                pressHudNow("_item_hammer");  // put down again
            } else {
                const int r = pick(10), c = pick(10);
                tapAt(r, c);                // choose (or strike the found target)
                if (how != 3) tapAt(r, c);  // strike
            }
        } else if (roll < 82) {
            topUp("newResetNum");
            ++fig.reshuffles;
            pressHudNow("_item_reset");
        } else if (roll < 86) {
            switchMode();
        } else if (roll < 89) {
            ++fig.idles;
            wait(6.0f);
        } else if (roll < 93) {
            ++fig.backgrounds;
            host->runner().enterBackground();
            wait(0.2f + static_cast<float>(pick(60)) / 10.0f);
            host->runner().enterForeground();
        } else if (roll < 95) {
            relaunchAndContinue();
        } else {
            wait(static_cast<float>(pick(30)) / 60.0f);
        }
    }
    void pressHudNow(const std::string& name) { button(game()->getUiMap(), name); }

    void switchMode() {
        if (!game() || !isShown(nodeIn(game()->getUiMap(), "_btn_pause"))) return;
        ++fig.modeSwitches;
        pressHudNow("_btn_pause");
        PauseLayer* pause = find<PauseLayer>();
        if (!pause) return;
        button(pause->getUiMap(), "_op_mode");
        if (pause->getTipsBox()) button(pause->getTipsMap(), "_btn_ok");
        button(pause->getUiMap(), "_op_back");
    }

    void relaunchAndContinue() {
        ++fig.relaunches;
        relaunch();
        lastTapFrame = 0;  // a new process counts its frames afresh
        wait(1.0f);
    }

    // One step of the player's life outside the board: the menu, the
    // game-over dialog, or waiting for the board.
    void step() {
        if (GameOverLayer* over = find<GameOverLayer>()) {
            wait(1.0f);  // its panel has grown in
            ++fig.games;
            button(over->getUiMap(), "_btn_continue");  // a new run, from level 1
            return;
        }
        if (MenuLayer* m = menu()) {
            wait(1.0f);
            // Never abandon a run: continue whenever there is one.
            button(m->getUiMap(), data()->can_continue ? "_btn_conitune" : "_btn_start");
            if (!data()->can_continue) ++fig.games;
            wait(0.2f);
            return;
        }
        if (stuckWithoutPair()) {
            ++fig.stuck;
            ADD_FAILURE() << "stuck without a pair: " << where();
            return;
        }
        if (ready()) {
            // A new level sometimes starts in two-tap mode.
            if (data()->cur_level != modeLevel) {
                modeLevel = data()->cur_level;
                if (chance(50)) switchMode();
            }
            playerMove();
        } else if (board() && chance(3) && data()->touch_mode == 0) {
            // A tap while tiles are still settling queues a group.
            std::vector<Group> all = groups();
            if (!all.empty()) tapAt(all[0].row, all[0].col);
        } else {
            frame();
        }
    }

    // Counts a level as ended when the level moves on or a game-over
    // dialog appears.
    void countEnds(int& lastLevel, bool& overShown) {
        const bool over = find<GameOverLayer>() != nullptr;
        const int level = data()->cur_level;
        if (over && !overShown) {
            ++fig.lost;
            ++fig.levels;
            levelFrames = 0;
        } else if (level == lastLevel + 1) {
            ++fig.passed;
            ++fig.levels;
            levelFrames = 0;
        }
        overShown = over;
        lastLevel = level;
    }

    std::mt19937 rng;
    Figures fig;
    uint64_t levelFrames = 0;
    int modeLevel = -1;
};

TEST_F(Soak, EveryLevelEndsAndTheBoardKeepsItsRules) {
    const int target = envInt("GLEAMDROP_SOAK_LEVELS", 12);
    const int seed = envInt("GLEAMDROP_SOAK_SEED", 1);
    rng.seed(static_cast<unsigned>(seed));
    // A level takes a few thousand frames; ten minutes of play without an
    // end is a level that will not end.
    const uint64_t levelLimit = 60 * 600;
    int lastLevel = data()->cur_level;
    bool overShown = false;
    while (fig.levels < target && fig.stuck == 0 && fig.faults == 0) {
        step();
        countEnds(lastLevel, overShown);
        if (levelFrames > levelLimit) {
            ++fig.stuck;
            ADD_FAILURE() << "a level did not end in ten minutes: " << where();
        }
        if (HasFatalFailure()) break;
    }
    std::printf(
        "soak: seed %d, levels %d (passed %d, lost %d), games %d, frames %llu, relaunches %d, "
        "backgrounds %d, hammers %d, reshuffles %d, mode switches %d, two-tap pops %d, idles %d, "
        "rule faults %d, stuck boards %d\n",
        seed, fig.levels, fig.passed, fig.lost, fig.games,
        static_cast<unsigned long long>(fig.frames), fig.relaunches, fig.backgrounds, fig.hammers,
        fig.reshuffles, fig.modeSwitches, fig.twoTapPops, fig.idles, fig.faults, fig.stuck);
    EXPECT_EQ(fig.faults, 0);
    EXPECT_EQ(fig.stuck, 0);
    EXPECT_GE(fig.levels, target);
}

}  // namespace
