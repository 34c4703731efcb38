#include "solver/shorten.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "board/cells.h"
#include "host/keys.h"
#include "rules/turn.h"
#include "solver/mapfacts.h"
#include "solver/moves.h"
#include "solver/solver.h"
#include "solver/statekey.h"

namespace {

struct State {
    MapState board;
    RuleState rules;
};

// The keys of the states met: packed by the map's layout into a few bytes, quick to hash
// and compare; a state that does not fit the layout (the facts allowed too little) keeps
// its whole bytes, told apart by the first byte.
class StateKeys {
  public:
    explicit StateKeys(const MapState& start)
        : facts_(analyseMap(start, FactsDepth::Plain)), layout_(start, facts_) {}
    std::string operator()(const MapState& board, const RuleState& rules) const {
        std::string key(layout_.bytes() + 1, '\0');
        if (layout_.encode(board, rules, reinterpret_cast<std::uint8_t*>(key.data()) + 1))
            return key;
        return '\1' + turnStateKey(board, rules);
    }
    // The key of board and rules, a turn after before, whose key is beforeKey: only the
    // cells that changed are packed anew.
    std::string after(const MapState& before, const std::string& beforeKey, const MapState& board,
                      const RuleState& rules) const {
        if (beforeKey[0] != '\0') return (*this)(board, rules);
        std::string key(layout_.bytes() + 1, '\0');
        if (layout_.encodeChange(before,
                                 reinterpret_cast<const std::uint8_t*>(beforeKey.data()) + 1, board,
                                 rules, reinterpret_cast<std::uint8_t*>(key.data()) + 1))
            return key;
        return '\1' + turnStateKey(board, rules);
    }

    // Whether the state of key differs from that of beforeKey in where player stands
    // alone, player having stood on cell before.
    bool onlyMoved(const std::string& beforeKey, const std::string& key, int player,
                   int cell) const {
        if (beforeKey[0] != '\0' || key[0] != '\0' || player >= kMaxPlayers) return false;
        std::string back = key;
        layout_.placePlayer(reinterpret_cast<std::uint8_t*>(back.data()) + 1, player, cell);
        return back == beforeKey;
    }

  private:
    MapFacts facts_;
    KeyLayout layout_;
};

// One pass along moves (a solution from the first of way, whose states way holds, way[i]
// before moves[i]); the shortened moves, or moves itself when nothing was found.
std::string shortcutPass(const std::vector<State>& way, const std::vector<std::string>& keys,
                         const StateKeys& keyOf, const std::string& moves, const SolveClock& clock,
                         double deadline, std::size_t states) {
    std::size_t n = moves.size();
    // The last time each state is seen on the way: a later visit makes the turns between
    // needless.
    std::unordered_map<std::string, std::size_t> last;
    for (std::size_t i = 0; i < n; ++i) last[keys[i]] = i;
    struct Node {
        State state;
        std::string key;
        int settled; // settledOffSwitches of state; -1 until known
        int parent;
        char move;
        std::size_t turns;
    };
    std::vector<Node> nodes;
    std::unordered_set<std::string> seen;
    MapState undo{};
    std::string out;
    for (std::size_t i = 0; i < n;) {
        std::size_t again = last[keys[i]];
        if (again > i) {
            i = again;
            continue;
        }
        if (clock.seconds() >= deadline) { // no time to look: the turns as they were
            out += moves[i++];
            continue;
        }
        // From way[i], the furthest state on the way (or the end) that a few turns reach in
        // fewer turns than the way takes to it.
        std::size_t bestGain = 0, bestEnd = 0;
        std::size_t bestNode = 0; // the shortcut's last stored node
        char bestLast = 0;        // and the winning turn after it, when it ends the map
        nodes.assign(1, {way[i], keys[i], -1, -1, 0, 0});
        seen.clear();
        seen.insert(keys[i]);
        for (std::size_t k = 0; k < nodes.size() && nodes.size() < states; ++k) {
            std::size_t turns = nodes[k].turns + 1;
            if (turns + bestGain >= n - i) break; // nothing shorter lies deeper
            // A state that differs from the one before it in where the active player
            // stands alone is settled as that one is: the pass weighs no player on quiet
            // ground.
            if (nodes[k].settled < 0)
                nodes[k].settled = settledOffSwitches(nodes[k].state.board, nodes[k].state.rules);
            bool settled = nodes[k].settled != 0;
            int active = nodes[k].state.board.activePlayer;
            int stood =
                active < kMaxPlayers ? nodes[k].state.board.playerPos[std::size_t(active)] : -1;
            for (char move : movesThatMatter(nodes[k].state.board)) {
                State next = nodes[k].state;
                Outcome outcome = playMoveKnowing(next.board, undo, next.rules, move, settled);
                std::size_t end = 0;
                if (outcome == kMapSolved) {
                    end = n;
                } else if (outcome == kRunning) {
                    std::string nextKey =
                        keyOf.after(nodes[k].state.board, nodes[k].key, next.board, next.rules);
                    if (!seen.insert(nextKey).second) continue;
                    auto found = last.find(nextKey);
                    if (found != last.end()) end = found->second;
                    int known = keyOf.onlyMoved(nodes[k].key, nextKey, active, stood)
                                    ? nodes[k].settled
                                    : -1;
                    nodes.push_back({next, std::move(nextKey), known, int(k), move, turns});
                } else {
                    continue;
                }
                if (end > i + turns && end - i - turns > bestGain) {
                    bestGain = end - i - turns;
                    bestEnd = end;
                    bestNode = outcome == kMapSolved ? k : nodes.size() - 1;
                    bestLast = outcome == kMapSolved ? move : 0;
                }
            }
        }
        if (bestGain == 0) {
            out += moves[i++];
            continue;
        }
        // The turns of the shortcut, read back from its last node.
        std::string shortcut;
        if (bestLast) shortcut += bestLast;
        for (int at = int(bestNode); at > 0; at = nodes[std::size_t(at)].parent)
            shortcut += nodes[std::size_t(at)].move;
        out.append(shortcut.rbegin(), shortcut.rend());
        if (bestEnd == n) break;
        i = bestEnd;
    }
    return out;
}

} // namespace

std::string shortenSolution(const MapState& start, const RuleState& rules, const std::string& moves,
                            const SolveClock& clock, double deadline, std::size_t states) {
    std::string best = moves;
    StateKeys keyOf(start);
    for (;;) {
        // The states on the way of the best solution so far, each before its turn.
        std::vector<State> way;
        std::vector<std::string> keys;
        State now{start, rules};
        MapState undo = start;
        bool solves = false; // best is checked before the first pass, and every shorter one
        for (std::size_t i = 0; i < best.size(); ++i) {
            way.push_back(now);
            keys.push_back(keyOf(now.board, now.rules));
            std::uint16_t key = KeyNone;
            if (!keyFromMoveChar(best[i], key)) return best;
            Outcome outcome = playTurn(now.board, undo, now.rules, key, kNoPack);
            if (outcome != kRunning) {
                solves = outcome == kMapSolved && i + 1 == best.size();
                break;
            }
        }
        if (!solves) return best;
        std::string shorter = shortcutPass(way, keys, keyOf, best, clock, deadline, states);
        if (shorter.size() >= best.size() || !replaySolves(start, rules, shorter)) return best;
        best = shorter;
    }
}
