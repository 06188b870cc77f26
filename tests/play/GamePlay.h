#pragma once
// The game screen driven as a player would: from the menu's buttons, by
// tapping tiles at their cell centres and pressing the screen's buttons at
// their on-screen points, with frames stepped in between.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board/Star.h"
#include "board/StarMatrix.h"
#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "game/GameLayer.h"
#include "game/GameOverLayer.h"
#include "game/PauseLayer.h"
#include "meta/MenuLayer.h"
#include "support/PlayFixture.h"
#include "unit/board/GridModel.h"

class GamePlay : public PlayFixture {
protected:
    using UiMap = std::map<std::string, gex::EditorWidget>;

    MenuLayer* menu() const { return find<MenuLayer>(); }
    GameLayer* game() const { return find<GameLayer>(); }
    StarMatrix* board() const {
        GameLayer* g = game();
        return g ? g->getBoard() : nullptr;
    }
    static GAMEDATA* data() { return GAMEDATA::getInstance(); }

    // The text a label of a layout shows (bitmap-font or atlas label).
    static std::string text(const UiMap& ui, const std::string& name) {
        eng::Node* node = nodeIn(ui, name);
        if (auto* bm = dynamic_cast<eng::LabelBMFont*>(node)) return bm->getString();
        if (auto* atlas = dynamic_cast<eng::LabelAtlas*>(node)) return atlas->getString();
        return "<no label " + name + ">";
    }
    std::string hud(const std::string& name) const { return text(game()->getUiMap(), name); }
    // The goal of a 0-based level as the HUD shows it.
    static std::string goalText(int level) {
        return std::to_string(Config::getInstance()->getVecGoalScore(level));
    }

    // True when the effect was played since the last clearCalls().
    bool playedEffect(const std::string& path) const {
        for (const std::string& call : audio()->callsOf("playEffect"))
            if (call.rfind("playEffect " + path + " ", 0) == 0) return true;
        return false;
    }

    // Steps frames until cond holds; false when it did not within maxSeconds.
    bool playUntil(const std::function<bool()>& cond, float maxSeconds) {
        for (int frames = static_cast<int>(maxSeconds * 60); frames > 0; --frames) {
            if (cond()) return true;
            stepFrame();
        }
        return cond();
    }

    // The board is up, its tiles have landed, nothing is popping or falling,
    // and it waits for the player.
    bool inPlay() const {
        StarMatrix* b = board();
        if (!b || b->state != MatrixState::RUNNING) return false;
        if (!b->waitSelectQueue.empty() || !b->checkWaitQueue.empty()) return false;
        for (int r = 0; r < GAMEDATA::kRows; ++r)
            for (int c = 0; c < GAMEDATA::kCols; ++c)
                if (Star* t = liveTile(r, c); t && !t->isStop()) return false;
        return true;
    }
    // Waits for inPlay(), then one frame more so the screen has caught up
    // with the board (the pause button shows from the next frame).
    void waitForPlay() {
        ASSERT_TRUE(playUntil([this] { return inPlay(); }, 10)) << "the board never came up";
        stepFrame();
    }

    // The board's state and its tiles' states, for failure messages.
    std::string describe() const {
        StarMatrix* b = board();
        if (!b) return "no board";
        std::string s = "board state " + std::to_string(static_cast<int>(b->state)) + ", queued " +
                        std::to_string(b->waitSelectQueue.size()) + "/" +
                        std::to_string(b->checkWaitQueue.size()) + ", tiles:";
        for (int r = 0; r < GAMEDATA::kRows; ++r)
            for (int c = 0; c < GAMEDATA::kCols; ++c)
                if (Star* t = liveTile(r, c); t && !t->isStop())
                    s += " (" + std::to_string(r) + "," + std::to_string(c) +
                         ")=" + std::to_string(static_cast<int>(t->state));
        return s;
    }

    // From the menu of a fresh install: the new-game button, then the board.
    void startNewGame() {
        ASSERT_NE(menu(), nullptr);
        play(1.0f);  // the menu's buttons have come in
        press(menu()->getUiMap(), "_btn_start");
        ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1)) << "no game screen";
        waitForPlay();
    }

    // A player coming back to a saved game at a far level (0-based) with few
    // points, which no play of the board can win: the state is saved,
    // the app restarted and the game continued from the menu.
    void continueSavedGameAtLevel(int level) {
        startNewGame();
        if (HasFatalFailure()) return;
        data()->cur_level = level;
        relaunch();
        play(1.0f);
        ASSERT_TRUE(data()->can_continue);
        press(menu()->getUiMap(), "_btn_conitune");
        ASSERT_TRUE(playUntil([this] { return game() != nullptr; }, 1));
        waitForPlay();
    }

    // Where a player taps cell (row, col) on the screen.
    eng::Vec2 cellPoint(int row, int col) const {
        StarMatrix* b = board();
        return b->convertToWorldSpace(b->getPositionByIndex(row, col));
    }
    // Taps like a player who does not tap faster than the screen accepts:
    // the screen drops a touch closer than 0.1 s to the previous one.
    void tapCell(int row, int col) {
        while (director()->getTotalFrames() < lastTapFrame + 7) stepFrame();
        host->tap(cellPoint(row, col));
        lastTapFrame = director()->getTotalFrames();
        stepFrame();
    }
    uint64_t lastTapFrame = 0;
    // Presses a button of the game screen; it counts as the screen's last touch.
    void pressHud(const std::string& name) {
        while (director()->getTotalFrames() < lastTapFrame + 7) stepFrame();
        lastTapFrame = director()->getTotalFrames();
        press(game()->getUiMap(), name);
    }

    // A tile that is on the board (not popped).
    static Star* liveTile(int row, int col) {
        if (row < 0 || col < 0 || row >= GAMEDATA::kRows || col >= GAMEDATA::kCols) return nullptr;
        Star* t = data()->stars[row][col].get();
        return t && !t->isDeleted() ? t : nullptr;
    }
    // The colours of the board, row by row ('.' for an empty cell).
    static std::string boardText() {
        std::string s;
        for (int r = 0; r < GAMEDATA::kRows; ++r) {
            for (int c = 0; c < GAMEDATA::kCols; ++c) {
                Star* t = liveTile(r, c);
                s += t ? static_cast<char>('0' + t->color) : '.';
            }
            s += '/';
        }
        return s;
    }

    struct Group {
        int row = 0, col = 0;  // one of its cells
        int size = 0;
        int color = 0;
    };
    // Every group of two or more same-coloured neighbours on the board.
    static std::vector<Group> groups() {
        std::vector<Group> out;
        bool seen[GAMEDATA::kRows][GAMEDATA::kCols] = {};
        for (int r = 0; r < GAMEDATA::kRows; ++r)
            for (int c = 0; c < GAMEDATA::kCols; ++c) {
                Star* start = liveTile(r, c);
                if (!start || seen[r][c]) continue;
                int size = 0;
                std::vector<std::pair<int, int>> todo{{r, c}};
                seen[r][c] = true;
                while (!todo.empty()) {
                    auto [y, x] = todo.back();
                    todo.pop_back();
                    ++size;
                    const int dy[] = {-1, 1, 0, 0}, dx[] = {0, 0, -1, 1};
                    for (int k = 0; k < 4; ++k) {
                        int ny = y + dy[k], nx = x + dx[k];
                        Star* n = liveTile(ny, nx);
                        if (n && !seen[ny][nx] && n->color == start->color) {
                            seen[ny][nx] = true;
                            todo.push_back({ny, nx});
                        }
                    }
                }
                if (size >= 2) out.push_back({r, c, size, start->color});
            }
        return out;
    }

    // Pops the group (one tap in one-tap mode) and waits until the board
    // is idle again or the level has ended.
    void pop(const Group& g) {
        const std::string before = boardText();
        tapCell(g.row, g.col);
        ASSERT_TRUE(playUntil([&] { return boardText() != before; }, 1))
            << "the tap popped nothing";
        ASSERT_TRUE(playUntil([this] { return inPlay() || levelOver(); }, 10)) << describe();
    }

    // The level is over for the board: nothing left to pop.
    bool levelOver() const {
        StarMatrix* b = board();
        return !b || static_cast<int>(b->state) >= static_cast<int>(MatrixState::ENDED);
    }

    // The group a careful player pops next: the next move of the best line
    // a beam search finds on the board's colours (with the independent
    // puzzle model), scored as the game scores, group points and the
    // level-end bonus. The line is kept while the board follows it.
    Group carefulPick(const std::vector<Group>& all) {
        gridmodel::Model now = gridmodel::fromRows(boardRows());
        if (_line.empty() || _lineBoards.front() != now) planLine(now);
        int cell = _line.front();
        _line.erase(_line.begin());
        _lineBoards.erase(_lineBoards.begin());
        std::set<int> group = gridmodel::component(now, cell / 10, cell % 10);
        for (const Group& g : all)
            if (group.count(g.row * 10 + g.col)) return g;
        return all.front();
    }

    enum class Outcome { Passed, Lost, Stuck };
    enum class Policy { Careful, Largest, Smallest };
    // Plays the current level to its end with the policy (a careful player
    // clears level 1's goal, one who pops the smallest group misses it), and
    // waits for the result: the next level's words or the game-over dialog.
    Outcome playLevel(Policy policy) {
        const int level = data()->cur_level;
        for (int moves = 0; moves < 100 && inPlay(); ++moves) {
            std::vector<Group> all = groups();
            if (all.empty()) break;
            Group pick = all[0];
            if (policy == Policy::Careful) pick = carefulPick(all);
            for (const Group& g : all)
                if ((policy == Policy::Largest && g.size > pick.size) ||
                    (policy == Policy::Smallest && g.size < pick.size))
                    pick = g;
            pop(pick);
            if (HasFatalFailure()) return Outcome::Stuck;
        }
        const bool ended = playUntil(
            [&] { return data()->cur_level != level || find<GameOverLayer>() != nullptr; }, 30);
        if (!ended) return Outcome::Stuck;
        return find<GameOverLayer>() ? Outcome::Lost : Outcome::Passed;
    }

private:
    static std::vector<std::string> boardRows() {
        std::vector<std::string> rows;
        for (int r = 0; r < GAMEDATA::kRows; ++r) {
            std::string row;
            for (int c = 0; c < GAMEDATA::kCols; ++c) {
                Star* t = liveTile(r, c);
                row += t ? static_cast<char>('0' + t->color) : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }
    static int levelEndBonus(int left) {
        const Config* config = Config::getInstance();
        int size = config->getSizeAwardScore();
        return left < size - 1 ? config->getVecAwardScore(left) : 0;
    }
    // Beam search to the end of the board: 8 boards kept a step, ranked by
    // their points and half of what their groups would give popped at once.
    void planLine(const gridmodel::Model& start) {
        struct Node {
            gridmodel::Model m;
            int points = 0, rank = 0;
            std::vector<int> cells;
            std::vector<gridmodel::Model> boards;
        };
        std::vector<Node> beam{Node{start, 0, 0, {}, {}}};
        Node best;
        int bestValue = -1;
        while (!beam.empty()) {
            std::vector<Node> next;
            for (const Node& n : beam) {
                for (const std::set<int>& g : gridmodel::groups(n.m)) {
                    Node child{gridmodel::pop(n.m, g),
                               n.points + 5 * static_cast<int>(g.size() * g.size()), 0, n.cells,
                               n.boards};
                    child.cells.push_back(*g.begin());
                    child.boards.push_back(n.m);
                    std::vector<std::set<int>> rest = gridmodel::groups(child.m);
                    if (rest.empty()) {
                        int value = child.points + levelEndBonus(gridmodel::tilesLeft(child.m));
                        if (value > bestValue) {
                            bestValue = value;
                            best = child;
                        }
                        continue;
                    }
                    child.rank = child.points;
                    for (const std::set<int>& r : rest)
                        child.rank += 5 * static_cast<int>(r.size() * r.size()) / 2;
                    next.push_back(std::move(child));
                }
            }
            std::sort(next.begin(), next.end(),
                      [](const Node& a, const Node& b) { return a.rank > b.rank; });
            if (next.size() > 8) next.resize(8);
            beam.swap(next);
        }
        _line = best.cells;
        _lineBoards = best.boards;
    }
    std::vector<int> _line;                     // cells of the groups still to pop
    std::vector<gridmodel::Model> _lineBoards;  // the board before each of them
};
