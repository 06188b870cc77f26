#include "Players.h"

#include <algorithm>
#include <unordered_set>

namespace balance {
namespace {

// What is still to be had on a board: each group on it popped as it stands.
// It overrates boards whose groups share tiles with nothing, which is why
// the searches only use it to rank boards of the same depth.
int potential(const std::vector<Group>& groups) {
    int p = 0;
    for (const Group& g : groups) p += groupPoints(g.size);
    return p;
}

uint64_t boardHash(const Board& b) {
    uint64_t h = 1469598103934665603ULL;
    for (int8_t v : b.cell) h = (h ^ static_cast<uint8_t>(v)) * 1099511628211ULL;
    return h;
}

class RandomGroup : public Player {
public:
    const char* name() const override { return "random"; }
    int choose(const Board&, const std::vector<Group>& groups, const Situation&,
               Rng& rng) override {
        return rng.below(static_cast<int>(groups.size()));
    }
};

// Pops the smallest or the largest group; ties go to the group found first
// (row-major order of its first cell).
class BySize : public Player {
public:
    explicit BySize(bool largest) : _largest(largest) {}
    const char* name() const override { return _largest ? "largest" : "smallest"; }
    int choose(const Board&, const std::vector<Group>& groups, const Situation&, Rng&) override {
        int best = 0;
        for (size_t i = 1; i < groups.size(); ++i) {
            int size = groups[i].size, bestSize = groups[static_cast<size_t>(best)].size;
            if (_largest ? size > bestSize : size < bestSize) best = static_cast<int>(i);
        }
        return best;
    }

private:
    bool _largest;
};

// Looks three moves ahead, keeping the four most promising boards a step.
class Lookahead : public Player {
public:
    const char* name() const override { return "lookahead"; }
    int choose(const Board& b, const std::vector<Group>& groups, const Situation& s,
               Rng&) override {
        SearchLine line = beamSearch(b, groups, *s.data, 4, 3);
        return line.moves.empty() ? 0 : line.moves.front();
    }
};

// Plans the whole board with a wide beam and plays the plan out; plans
// again when the board changes under it (a new level, a tool).
class StrongSearch : public Player {
public:
    const char* name() const override { return "strong"; }
    void boardChanged() override { _plan.clear(); }
    int choose(const Board& b, const std::vector<Group>& groups, const Situation& s,
               Rng&) override {
        if (_plan.empty() || !(b == _expected)) {
            SearchLine line = beamSearch(b, groups, *s.data, 48, 0);
            _plan.assign(line.moves.rbegin(), line.moves.rend());
        }
        if (_plan.empty()) return 0;
        int move = _plan.back();
        _plan.pop_back();
        if (move < 0 || move >= static_cast<int>(groups.size())) {
            _plan.clear();
            return 0;
        }
        _expected = popGroup(b, groups[static_cast<size_t>(move)]);
        return move;
    }

private:
    std::vector<int> _plan;  // the moves still to play, last move first
    Board _expected{};
};

}  // namespace

SearchLine beamSearch(const Board& b, const std::vector<Group>& groups, const GameData& data,
                      int width, int depth) {
    struct Node {
        Board board;
        int points = 0;
        int rank = 0;  // points + estimate, or points + bonus when finished
        bool done = false;
        std::vector<int> moves;
    };
    SearchLine best;
    best.value = -1;
    std::vector<Node> frontier(1);
    frontier[0].board = b;
    std::vector<Group> here, there;
    std::vector<Node> next;
    std::unordered_set<uint64_t> seen;
    for (int step = 0; depth == 0 || step < depth; ++step) {
        next.clear();
        seen.clear();
        for (const Node& node : frontier) {
            const std::vector<Group>* gs = &groups;
            if (step > 0) {
                findGroups(node.board, here);
                gs = &here;
            }
            for (size_t i = 0; i < gs->size(); ++i) {
                Node child;
                child.board = popGroup(node.board, (*gs)[i]);
                if (!seen.insert(boardHash(child.board)).second) continue;
                child.points = node.points + groupPoints((*gs)[i].size);
                child.moves = node.moves;
                child.moves.push_back(static_cast<int>(i));
                findGroups(child.board, there);
                if (there.empty()) {
                    child.done = true;
                    child.rank =
                        child.points + levelEndBonus(tilesLeft(child.board), data.awardTable);
                    if (child.rank > best.value) {
                        best.value = child.rank;
                        best.moves = child.moves;
                    }
                    continue;
                }
                child.rank = child.points + potential(there) / 2;
                next.push_back(std::move(child));
            }
        }
        if (next.empty()) {
            frontier.clear();
            break;
        }
        size_t keep = std::min(next.size(), static_cast<size_t>(width));
        std::partial_sort(next.begin(), next.begin() + static_cast<long>(keep), next.end(),
                          [](const Node& x, const Node& y) { return x.rank > y.rank; });
        next.resize(keep);
        frontier.swap(next);
    }
    // A search cut short by its depth ranks the open lines by their estimate.
    if (depth != 0)
        for (const Node& node : frontier)
            if (node.rank > best.value) {
                best.value = node.rank;
                best.moves = node.moves;
            }
    return best;
}

const std::vector<std::string>& playerNames() {
    static const std::vector<std::string> names = {"random", "smallest", "largest", "lookahead",
                                                   "strong"};
    return names;
}

std::unique_ptr<Player> makePlayer(const std::string& name) {
    if (name == "random") return std::make_unique<RandomGroup>();
    if (name == "smallest") return std::make_unique<BySize>(false);
    if (name == "largest") return std::make_unique<BySize>(true);
    if (name == "lookahead") return std::make_unique<Lookahead>();
    if (name == "strong") return std::make_unique<StrongSearch>();
    return nullptr;
}

}  // namespace balance
