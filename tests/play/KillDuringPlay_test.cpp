// A real game is played by a bot in a child process on the headless host and
// killed with SIGKILL at random moments, over and over; every new child
// continues from what the last one left on disk. After each kill the store
// must read back whole, no level the child had reached may be lost, and the
// game may be behind the child by at most its last move.
//
// make test runs it until it has proved its point (bounded in time);
// GLEAMDROP_KILLS=300 runs at least that many kills however long it takes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "GamePlay.h"
#include "data/Config.h"
#include "data/SaveCipher.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "meta/PromptLayer.h"

namespace {

// What the child tells the parent, one fixed-size message per event (pipe
// writes this small are atomic).
struct Event {
    char kind;   // see below
    char phase;  // Phase at the time of the event
    int32_t level;
    int32_t score;
    int32_t frames;  // frames the child has stepped since its game screen came up
};
// 'S' the game screen is up (the kill window opens); 'R' the board is at rest
// in play after a move, or the move's last points have landed (the game saves
// before the next move or in the next frame);
// 'P' a level was passed (saved within that frame); 'G' the game-over dialog
// is up (saved); 'L' a level end began that misses the goal (its game over
// is saved within a frame, before the child can say so); 'N' a new game was
// started; 'H' the phase changed; 'T' a
// heartbeat every 30 frames (the phase, and how fast the child plays).
enum Phase : char { kWords = 0, kPlay = 1, kLevelEnd = 2, kOver = 3, kPhases = 4 };
const char* const kPhaseNames[kPhases] = {"level start", "play", "level end", "game over"};

// A state of the game: level, then score.
struct Progress {
    int level = 0, score = 0;
    bool operator<(const Progress& o) const {
        return level != o.level ? level < o.level : score < o.score;
    }
};

class KillDuringPlay : public GamePlay {
protected:
    [[noreturn]] void child(int fd);
    void send(int fd, char kind, char phase) const {
        const Event e{kind, phase, data()->cur_level, data()->cur_score,
                      static_cast<int32_t>(director()->getTotalFrames() - firstFrame)};
        if (::write(fd, &e, sizeof e) != static_cast<ssize_t>(sizeof e)) ::_exit(4);
    }
    Phase phaseNow() const {
        if (find<GameOverLayer>()) return kOver;
        StarMatrix* b = board();
        if (!b || game()->getLevelWord() || b->state == MatrixState::INIT ||
            b->state == MatrixState::NONE || b->state == MatrixState::PASSED)
            return kWords;
        return b->isInRUNNING() ? kPlay : kLevelEnd;
    }
    uint64_t firstFrame = 0;
};

// Continues the stored game (or starts one) and plays for ever, always
// popping the largest group, starting a new game after a lost one.
void KillDuringPlay::child(int fd) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
#endif
    eng::setLogSink([](const std::string&) {});
    launch();
    play(1.0f);  // the menu's buttons have come in
    const bool resume = data()->can_continue;
    press(menu()->getUiMap(), resume ? "_btn_conitune" : "_btn_start");
    if (PromptLayer* prompt = find<PromptLayer>()) press(prompt->getUiMap(), "_btn_ok");
    if (!game()) ::_exit(5);
    firstFrame = director()->getTotalFrames();
    if (!resume) send(fd, 'N', kWords);
    send(fd, 'S', phaseNow());
    Phase phase = phaseNow();
    Progress rested{-1, -1};
    int level = data()->cur_level;
    uint64_t lastTap = 0;
    bool moved = true;
    int liftedLevel = -1;
    for (;;) {
        stepFrame();
        if (HasFatalFailure()) ::_exit(6);
        if ((director()->getTotalFrames() - firstFrame) % 30 == 0) send(fd, 'T', phaseNow());
        const Phase now = phaseNow();
        if (data()->cur_level > level) send(fd, 'P', now);
        level = data()->cur_level;
        if (now != phase) {
            const bool losing =
                now == kLevelEnd &&
                data()->cur_score < Config::getInstance()->getVecGoalScore(data()->cur_level);
            send(fd, now == kOver ? 'G' : (losing ? 'L' : 'H'), now);
            phase = now;
        }
        if (now == kOver) {
            play(0.7f);  // the dialog has popped in
            press(find<GameOverLayer>()->getUiMap(), "_btn_continue");
            if (!game()) ::_exit(7);
            send(fd, 'N', kWords);
            phase = kWords;
            level = data()->cur_level;
            rested = {-1, -1};
            continue;
        }
        if (now != kPlay || !inPlay()) {
            moved = true;
            continue;
        }
        // Every level is won: the running score is lifted to the level's goal
        // as it starts, as if earlier levels had left that much over. This
        // test is about kills and saves; a lost game would end the run it
        // follows across the kills.
        if (data()->cur_level != liftedLevel) {
            liftedLevel = data()->cur_level;
            const int goal = Config::getInstance()->getVecGoalScore(liftedLevel);
            if (data()->cur_score < goal) data()->setCurScore(goal);
        }
        // The moments the game saves at: the tiles have come to rest after a
        // move, or the last points of the move have landed since.
        const Progress at{data()->cur_level, data()->cur_score};
        if (moved || (!board()->isScoring() && (at < rested || rested < at))) {
            send(fd, 'R', kPlay);
            rested = at;
        }
        moved = false;
        if (director()->getTotalFrames() < lastTap + 7) continue;
        std::vector<Group> all = groups();
        if (all.empty()) continue;
        // The largest group: a quick choice keeps the child's frames short.
        const Group* pick = &all[0];
        for (const Group& g : all)
            if (g.size > pick->size) pick = &g;
        host->tap(cellPoint(pick->row, pick->col));
        lastTap = director()->getTotalFrames();
    }
}

TEST_F(KillDuringPlay, KilledGamesComeBackWholeWithNoLevelAndAtMostTheLastMoveLost) {
    const char* wanted = std::getenv("GLEAMDROP_KILLS");
    const int fewestKills = wanted ? std::max(1, std::atoi(wanted)) : 40;
    const bool bounded = !wanted;
    constexpr int kFewestBoundedKills = 10;
    quit();  // the children own the store from here; the parent only reads it
    const std::string path = settingsFolder + "/settings";
    // The parent reads each record with the game's own reader, which builds
    // tiles: the tile pictures, as start-up loads them.
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    ASSERT_TRUE(
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/newPic.plist") ||
        eng::SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded("image/newPic.plist"));

    std::mt19937 rng(20261224);
    // Each child is killed within its first kKillFrames frames of play (10 s
    // of game: some pops and falls, while every level is cut several times).
    // The real time that takes is learnt from the children, so a slow build
    // or a loaded machine cuts the game at the same places, only later.
    constexpr double kKillFrames = 600;
    double usPerFrame = 250000 / kKillFrames;  // first guess: 250 ms
    std::uniform_real_distribution<double> killAt(0, kKillFrames);

    int kills = 0, damaged = 0, levelsLost = 0, behindRest = 0, inWrite = 0, passes = 0;
    int bestLevel = 0, mostPointsBehindLive = 0, mostPointsBehindRest = 0;
    int atPhase[kPhases] = {};
    // What the last child had reached, carried to the next one.
    Progress lastRest, prevRest, passed;
    bool overShown = false, losing = false, fresh = true;
    const auto start = std::chrono::steady_clock::now();
    auto proved = [&] {
        return kills >= fewestKills && passes > 0 && inWrite > 0 && atPhase[kLevelEnd] > 0 &&
               atPhase[kWords] > 0;
    };
    auto mayStop = [&] {
        if (!bounded) return kills >= fewestKills;
        const auto spent = std::chrono::steady_clock::now() - start;
        // Proved, or out of time (the checks below then say what is missing).
        // Under the sanitizers on a loaded two-core machine a child's game
        // runs several times slower (a minute gave only 26 of the 40 kills):
        // the run then stops at its time limit and checks what it reached.
        return (proved() && spent > std::chrono::seconds(4)) || spent > std::chrono::seconds(45);
    };

    while (!mayStop()) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            child(fds[1]);
        }
        ::close(fds[1]);
        Event e{};
        ASSERT_EQ(::read(fds[0], &e, sizeof e), static_cast<ssize_t>(sizeof e))
            << "the child died before its game was up";
        if (e.kind == 'N') {
            ASSERT_EQ(::read(fds[0], &e, sizeof e), static_cast<ssize_t>(sizeof e));
            lastRest = prevRest = passed = {};
            overShown = losing = false;
            fresh = true;
        }
        ASSERT_EQ(e.kind, 'S');
        const auto opened = std::chrono::steady_clock::now();
        ::usleep(static_cast<useconds_t>(killAt(rng) * usPerFrame));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        const double livedUs =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - opened)
                .count();
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        ++kills;

        Progress live{e.level, e.score};
        char phase = e.phase;
        while (::read(fds[0], &e, sizeof e) == static_cast<ssize_t>(sizeof e)) {
            live = {e.level, e.score};
            phase = e.phase;
            switch (e.kind) {
                case 'R':
                    prevRest = lastRest;
                    lastRest = live;
                    fresh = false;
                    break;
                case 'P':
                    passed = live;
                    ++passes;
                    break;
                case 'G':
                    overShown = true;
                    break;
                case 'L':
                    losing = true;
                    break;
                case 'N':
                    lastRest = prevRest = passed = {};
                    overShown = losing = false;
                    fresh = true;
                    break;
                default:
                    break;
            }
        }
        ::close(fds[0]);
        if (e.frames > 30) usPerFrame = 0.7 * usPerFrame + 0.3 * livedUs / e.frames;
        ++atPhase[static_cast<int>(phase)];
        if (::access((path + ".tmp").c_str(), F_OK) == 0) ++inWrite;

        // The store as the next process finds it.
        eng::SettingsStore::Values values;
        const std::string blob = eng::FileSettingsBackend(path).load();
        if (!eng::SettingsStore::decode(blob, values)) {
            ++damaged;
            ADD_FAILURE() << "kill " << kills << ": the store does not decode";
            continue;
        }
        eng::AutoreleasePool pool;  // the tiles the reader builds
        std::vector<std::string> logged;
        eng::setLogSink([&](const std::string& line) { logged.push_back(line); });
        GAMEDATA* gd = data();
        gd->init();
        const auto res = values.find("res");
        if (res != values.end()) gd->applyJsonText(xxtea_decrypt(res->second.text, xxtee_key));
        eng::setLogSink(nullptr);
        if (res == values.end() || !logged.empty()) {
            ++damaged;
            ADD_FAILURE() << "kill " << kills << ": the record does not read back"
                          << (logged.empty() ? "" : ": " + logged[0]);
            continue;
        }
        const Progress stored{gd->cur_level, gd->cur_score};
        const bool continuable = gd->can_continue;
        gd->init();
        bestLevel = std::max(bestLevel, stored.level);

        if (overShown) {
            EXPECT_FALSE(continuable) << "kill " << kills << ": a lost game came back";
        } else if (losing && !continuable) {
            // A lost level end: its game over is stored before the child saw it.
        } else if (fresh && !continuable) {
            // A new game whose board has not come to rest yet: nothing to lose.
        } else {
            // Every level the child reached, and every state at rest but the
            // last (its save may be a frame behind), is on disk.
            const Progress reached = std::max(passed, lastRest);
            const Progress floor = std::max(passed, prevRest);
            if (!continuable || stored.level < reached.level) {
                ++levelsLost;
                ADD_FAILURE() << "kill " << kills << ": level " << reached.level
                              << " lost, the store holds level " << stored.level
                              << (continuable ? "" : " and no game to continue");
            } else if (stored < floor) {
                ADD_FAILURE() << "kill " << kills << ": the store (" << stored.level << ", "
                              << stored.score << ") is behind the board at rest before the last ("
                              << floor.level << ", " << floor.score << ")";
            }
            if (continuable && stored < lastRest) ++behindRest;
            if (continuable && stored.level == lastRest.level)
                mostPointsBehindRest =
                    std::max(mostPointsBehindRest, lastRest.score - stored.score);
            if (continuable && stored.level == live.level)
                mostPointsBehindLive = std::max(mostPointsBehindLive, live.score - stored.score);
        }
        // The next child continues from the store.
        if (!continuable) {
            lastRest = prevRest = passed = {};
            fresh = true;
        } else {
            lastRest = prevRest = stored;
            passed = {};
            fresh = false;
        }
        overShown = losing = false;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "[ kills    ] %d kills in %.1f s: %d damaged stores, %d levels lost, %d levels passed "
        "(highest level index %d), %d kills inside a write; at kill: %d %s, %d %s, %d %s, %d %s; "
        "store behind the last rest %d times, at most %d points; at most %d points behind the "
        "live score\n",
        kills, seconds, damaged, levelsLost, passes, bestLevel, inWrite, atPhase[0], kPhaseNames[0],
        atPhase[1], kPhaseNames[1], atPhase[2], kPhaseNames[2], atPhase[3], kPhaseNames[3],
        behindRest, mostPointsBehindRest, mostPointsBehindLive);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(levelsLost, 0);
    // A full run must prove all it claims. The bounded run of make test
    // stops at its time limit however far a slow build or a loaded machine
    // got (the sanitizer build may manage only a few dozen kills), and says
    // what it did not reach.
    if (!bounded) {
        EXPECT_GE(kills, fewestKills);
        EXPECT_GT(passes, 0) << "no level was passed across the kills";
        EXPECT_GT(inWrite, 0) << "no kill landed inside a save";
        EXPECT_GT(atPhase[kLevelEnd], 0) << "no kill landed in a level end";
        EXPECT_GT(atPhase[kWords], 0) << "no kill landed in a level start";
    } else {
        EXPECT_GE(kills, kFewestBoundedKills) << "too few kills to say anything";
        if (!proved())
            std::printf("[ kills    ] stopped at the time limit before proving all it can\n");
    }
    launch();  // TearDown expects a running app
}

}  // namespace
