#pragma once
// A real board on a headless director, driven frame by frame the way the
// game screen drives it, with a host that records what the board asks of
// it. Data files are written per test into a temporary asset folder whose
// pictures, fonts, particles and action files are the real ones.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TileFixture.h"
#include "board/BoardRules.h"
#include "board/Star.h"
#include "board/StarMatrix.h"
#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameDelegate.h"
#include "gex/AudioMgr.h"
#include "gex/ConfigMgr.h"
#include "gex/Utils.h"

namespace boardtest {

// The game screen's side of the board, as the board sees it: it records
// every call, counts its shown score toward the real one and drives the
// board in the game screen's frame order.
class RecordingHost : public eng::Layer, public GameDelegate {
public:
    static RecordingHost* create() {
        auto* h = new RecordingHost();
        h->init();
        h->autorelease();
        return h;
    }

    StarMatrix* board = nullptr;
    std::vector<std::string> calls;
    int shownScore = 0;
    float messTime = 0.0f;
    bool drive = true;

    void update(float dt) override {
        if (!board || !drive) return;
        board->updateStar(dt);
        refreshScore();
        board->mess(messTime);
        if (board->state == MatrixState::RUNNING) messTime += dt;
        board->updateEnd(dt);
        board->updateResult(dt);
    }

    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }

    void showLinkNum(int n) override { calls.push_back("showLinkNum " + gex::int2str(n)); }
    void hideLinkNum() override { calls.push_back("hideLinkNum"); }
    void floatLeftStarMsg(int left) override {
        calls.push_back("floatLeftStarMsg " + gex::int2str(left));
        if (board) board->clearPhase = 0;
    }
    void gotoNextLevel() override {
        calls.push_back("gotoNextLevel");
        GAMEDATA::getInstance()->can_continue = false;
    }
    void gotoGameOver() override {
        calls.push_back("gotoGameOver");
        GAMEDATA::getInstance()->can_continue = false;
    }
    void resetMessTime() override { messTime = 0.0f; }
    void refreshAwardScore(float, int k) override {
        calls.push_back("refreshAwardScore " + gex::int2str(k));
    }
    void refreshLeftNum(float, int n) override {
        calls.push_back("refreshLeftNum " + gex::int2str(n));
    }
    void refreshUINum(int which) override {
        calls.push_back("refreshUINum " + gex::int2str(which));
    }
    bool continueGame() override { return false; }
    void showGameOver() override {}
    // One step of the count-up: a tenth of the gap, at least 1.
    void refreshScore() override {
        int target = GAMEDATA::getInstance()->cur_score;
        if (shownScore < target) shownScore += std::max(1, (target - shownScore) / 10);
        if (shownScore > target) shownScore = target;
    }
    void hideLeftMsg() override {}
    std::string getUIScore() override { return gex::int2str(shownScore); }
    void stopHammerAction() override { calls.push_back("stopHammerAction"); }
    void cancelSelectWithChangePopMode() override {
        if (board) board->cancelSelect();
    }
    void callBackFromShop(int, int) override {}
    void callBackFromGift(int, int) override {}

protected:
    RecordingHost() = default;
};

// Layout rows, top to bottom, digits 0-4.
using Layout = std::vector<std::string>;

inline std::vector<std::string>& taskLog() {
    static std::vector<std::string> log;
    return log;
}
inline void recordTask(int type, int a, int b, eng::Node*) {
    taskLog().push_back(gex::int2str(type) + " " + gex::int2str(a) + " " + gex::int2str(b));
}

class BoardTest : public TileTest {
protected:
    // Tuning as the shipped data file has it; tests change entries before
    // loadData() / makeBoard().
    std::map<std::string, std::string> others = {
        {"delayEliminate", "50"},
        {"maxStarsDelayEliminate", "10"},
        {"accUpY", "2000"},
        {"disUpY", "10"},
        {"durUpY", "100"},
        {"accDownY", "2000"},
        {"durDownY", "260"},
        {"durX", "220"},
        {"clearOneByOneTime", "180"},
        {"starBlinkDur", "900"},
        {"starBlinkNum", "3"},
        {"allBlinkDelay", "600"},
        {"star_scale", "750"},
        {"star_blank_height", "48000"},
        {"maxMess", "5000"},
        {"wait_select_size", "3"},
    };
    std::vector<int> goals = {1000, 3000, 5500};
    std::vector<int> awards = {2000, 1900, 1750, 1550, 1300, 1050, 800, 550, 300, 100};
    std::vector<Layout> layouts;

    RecordingHost* host = nullptr;
    std::filesystem::path root;
    std::string savedRoot;

    void SetUp() override {
        TileTest::SetUp();
        savedRoot = eng::FileUtils::getInstance().getAssetRoot();
        char tmpl[] = "/tmp/gleamdrop-board-XXXXXX";
        root = mkdtemp(tmpl);
        std::filesystem::path real = GLEAMDROP_ASSET_DIR;
        for (const char* entry : {"image", "fonts", "particles", "ani", "music", "ui", "error.png"})
            if (std::filesystem::exists(real / entry))
                std::filesystem::create_symlink(real / entry, root / entry);
        std::filesystem::create_directories(root / "dat");
        eng::FileUtils::getInstance().setAssetRoot(root.string());
        GAMEDATA::getInstance()->init();
        taskLog().clear();
        StarMatrix::setTaskReporter(&recordTask);
    }

    void TearDown() override {
        host = nullptr;
        eng::Director::getInstance()->reset();
        GAMEDATA::getInstance()->init();
        StarMatrix::setTaskReporter(nullptr);
        gex::ConfigMgr::sharedConfigMgr()->purgeAll();
        Config::getInstance()->reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        TileTest::TearDown();
    }

    static std::string list(const std::vector<int>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ",\"" : "\"") + gex::int2str(v[i]) + "\"";
        return s + "]";
    }

    // Writes the data files and loads them into the configuration.
    void loadData() {
        std::string ini =
            "{\"goalscore\":" + list(goals) + ",\"staraward\":" + list(awards) + ",\"others\":[";
        bool first = true;
        for (const auto& [k, v] : others) {
            ini +=
                std::string(first ? "" : ",") + "{\"name\":\"" + k + "\",\"text\":\"" + v + "\"}";
            first = false;
        }
        ini += "]}";
        std::ofstream(root / "dat/ini.dat") << ini;
        std::string lvl =
            "{\"config\":{\"size\":\"" + gex::int2str(static_cast<int>(layouts.size())) + "\"}";
        for (size_t k = 0; k < layouts.size(); ++k) {
            lvl += ",\"level-" + gex::int2str(static_cast<int>(k + 1)) + "\":[";
            for (size_t r = 0; r < layouts[k].size(); ++r) {
                lvl += r ? ",{" : "{";
                for (size_t c = 0; c < layouts[k][r].size(); ++c)
                    lvl += std::string(c ? "," : "") + "\"item" +
                           gex::int2str(static_cast<int>(c + 1)) + "\":\"" +
                           std::string(1, layouts[k][r][c]) + "\"";
                lvl += "}";
            }
            lvl += "]";
        }
        lvl += "}";
        std::ofstream(root / "dat/level.dat") << lvl;
        gex::ConfigMgr::sharedConfigMgr()->purgeAll();
        Config* cfg = Config::getInstance();
        cfg->reset();
        cfg->initLoading();
        cfg->initLevel();
    }

    // A running scene holding the recording host, and a board on it.
    StarMatrix* makeBoard() {
        if (!host) {
            eng::Scene* running = scene();  // may step a frame: before any autoreleased node
            host = RecordingHost::create();
            host->scheduleUpdate();
            running->addChild(host);
        }
        StarMatrix* b = StarMatrix::create(host);
        host->board = b;
        if (b) host->addChild(b, 3);
        return b;
    }

    bool settle(float maxSeconds = 30.0f) {
        return stepUntil([&] { return resting(); }, maxSeconds);
    }
    // Nothing moving, nothing queued, the board neither filling nor
    // reshuffling (it may have reached its level end).
    bool resting() const {
        StarMatrix* b = host->board;
        if (!b->checkWaitQueue.empty() || !b->waitSelectQueue.empty()) return false;
        if (b->selectStep == 2) return false;  // a confirmed group still popping
        for (auto& row : GAMEDATA::getInstance()->stars)
            for (auto& t : row)
                if (t && !t->isEliminated() && !t->isStop()) return false;
        return b->state != MatrixState::INIT && b->state != MatrixState::REARRANGE;
    }

    static Star* at(int r, int c) { return GAMEDATA::getInstance()->stars[r][c].get(); }
    bool tap(int r, int c) { return host->board->onTouch(host->board->getPositionByIndex(r, c)); }

    // The shift the fill will use: the first draw after seeding with now.
    int expectedShift() const {
        srand48(static_cast<long>(clock.now()));
        return static_cast<int>(lrand48() % 5);
    }

    // The board's colours as rows of digits, '.' for empty cells.
    static Layout colours() {
        Layout out;
        for (int r = 0; r < 10; ++r) {
            std::string row;
            for (int c = 0; c < 10; ++c) {
                Star* t = at(r, c);
                row += !t || t->isDeleted() ? '.' : static_cast<char>('0' + t->color);
            }
            out.push_back(row);
        }
        return out;
    }
    // Layout codes as the fill shows them with the given shift.
    static Layout shifted(const Layout& l, int shift) {
        Layout out = l;
        for (auto& row : out)
            for (char& ch : row) ch = static_cast<char>('0' + (ch - '0' + shift) % 5);
        return out;
    }

    // A board restored from a saved grid: digits are tile colours, '.' a
    // popped tile. Comes back resting, in the given saved state.
    StarMatrix* restoredBoard(const Layout& rows, int savedState = 2) {
        if (layouts.empty()) layouts = {kPlain()};
        loadData();
        GAMEDATA* gd = GAMEDATA::getInstance();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
                Star* t = Star::create(static_cast<Star::StarColor>(ch == '.' ? 0 : ch - '0'));
                t->row = r;
                t->col = c;
                t->state = ch == '.' ? StarState::ELIMINATED : StarState::STOP;
                gd->stars[r][c] = t;
            }
        gd->can_continue = true;
        gd->matrix_state = savedState;
        StarMatrix* b = makeBoard();
        EXPECT_NE(b, nullptr);
        return b;
    }
    static Layout kPlain() { return Layout(10, "0123401234"); }

    // A board filled from one layout and fallen into place.
    StarMatrix* restingBoard(const Layout& l) {
        layouts = {l};
        loadData();
        StarMatrix* b = makeBoard();
        EXPECT_NE(b, nullptr);
        EXPECT_TRUE(settle());
        return b;
    }
};

// Boards used by several tests (codes before the palette shift).
// No two neighbours alike.
inline const Layout kNoMoves = {"0101010101", "1010101010", "2323232323", "3232323232",
                                "4040404040", "0404040404", "1212121212", "2121212121",
                                "3434343434", "4343434343"};

}  // namespace boardtest
