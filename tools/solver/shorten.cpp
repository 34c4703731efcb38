#include "solver/shorten.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "board/cells.h"
#include "host/keys.h"
#include "rules/turn.h"
#include "solver/mapfacts.h"
#include "solver/moves.h"
#include "solver/region.h"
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

    const MapFacts& facts() const { return facts_; }
    const KeyLayout& layout() const { return layout_; }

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

// One search from the first state to the end through the states near the way: those whose
// key, the active player's cell left out, differs from that of some state on the way in at
// most near bytes. It takes a walk of the active player and the turn after it (a push, a
// key, a step onto a conveyor ...) as one step, cheapest in turns first, and wherever it
// comes to a state on the way (the active player anywhere in its region) the way's own
// turns from there finish a solution: the shortest so found, when it is shorter than
// moves. At most regions regions walked. Moves itself when nothing shorter was found or a
// key could not be made.
std::string nearPass(const MapState& start, const StateKeys& keyOf, const std::vector<State>& way,
                     const std::string& moves, const SolveClock& clock, double deadline,
                     std::size_t regions, std::size_t near) {
    std::size_t n = moves.size();
    if (n == 0) return moves;
    const MapFacts& facts = keyOf.facts();
    const KeyLayout& layout = keyOf.layout();
    std::size_t bytes = layout.bytes();
    // A key without the active player's cell: its place.
    auto placeOf = [&](std::vector<std::uint8_t>& key, const MapState& board) {
        if (board.activePlayer < kMaxPlayers)
            layout.placePlayer(key.data(), board.activePlayer, -1);
        return std::string(key.begin(), key.end());
    };
    auto standsAt = [](const MapState& board) {
        return board.activePlayer < kMaxPlayers ? int(board.playerPos[board.activePlayer]) : -1;
    };
    // By place, the states on the way that have it.
    std::unordered_map<std::string, std::vector<std::size_t>> at;
    std::vector<std::string> places; // each place once
    std::vector<std::uint8_t> key(bytes);
    for (std::size_t i = 0; i < n; ++i) {
        if (!layout.encode(way[i].board, way[i].rules, key.data())) return moves;
        std::string place = placeOf(key, way[i].board);
        auto& list = at[place];
        if (list.empty()) places.push_back(place);
        list.push_back(i);
    }
    // The place on the way (its index in places) that place is near, looked for among the
    // few around the place its parent was near; -1 when none is.
    std::unordered_map<std::string, int> placeIndex;
    for (std::size_t p = 0; p < places.size(); ++p) placeIndex.emplace(places[p], int(p));
    auto nearTheWay = [&](const std::string& place, int around) {
        auto same = placeIndex.find(place);
        if (same != placeIndex.end()) return same->second;
        int from = std::max(0, around - int(tuning::kShortcutAround)),
            to = std::min(int(places.size()), around + int(tuning::kShortcutAround) + 1);
        for (int p = from; p < to; ++p) {
            const std::string& other = places[std::size_t(p)];
            std::size_t differ = 0;
            for (std::size_t b = 0; b < bytes && differ <= near; ++b)
                differ += place[b] != other[b];
            if (differ <= near) return p;
        }
        return -1;
    };

    struct Node {
        std::string key; // the whole key of the state
        int parent;
        std::string moves; // the turns from the parent's state to this one
        int near;          // the place on the way it is near
    };
    std::vector<Node> nodes;
    std::unordered_map<std::string, std::size_t> cheapest; // by key: the fewest turns known
    using Entry = std::pair<std::size_t, std::size_t>;     // turns, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    RegionWalk w(start, bytes);
    MapState board = start;
    RuleState rules{};
    std::vector<std::size_t> depth; // by index into the region: the turns of its walk
    std::size_t best = n, bestNode = 0;
    std::string bestTail; // the turns after the best node's state
    if (!layout.encode(way[0].board, way[0].rules, key.data())) return moves;
    nodes.push_back({std::string(key.begin(), key.end()), -1, "", 0});
    cheapest[nodes[0].key] = 0;
    open.push({0, 0});
    for (std::size_t expanded = 0; !open.empty() && expanded < regions; ++expanded) {
        if ((expanded & 63) == 0 && clock.seconds() >= deadline) break;
        // Named copies, not a structured binding: the lambdas below capture them.
        const std::size_t turns = open.top().first, id = open.top().second;
        open.pop();
        if (turns >= best) break; // nothing shorter lies further
        if (cheapest[nodes[id].key] < turns) continue;
        std::vector<std::uint8_t> here(nodes[id].key.begin(), nodes[id].key.end());
        layout.decode(here.data(), board, rules);
        auto offer = [&](std::size_t total, std::size_t index, const std::string& after) {
            if (total < best) {
                best = total;
                bestNode = id;
                bestTail = walkTo(w.region, index) + after;
            }
        };
        depth.assign(1, 0);
        auto depthOf = [&](std::size_t index) {
            // The region grows breadth-first and each cell after the one it came from.
            for (std::size_t c = depth.size(); c < w.region.cells.size(); ++c)
                depth.push_back(depth[std::size_t(w.region.from[c])] + 1);
            return depth[index];
        };
        bool walked =
            walkRegion(facts, layout, board, rules, here.data(), w, false,
                       [&](std::size_t index, char move, Outcome outcome, const RuleState&) {
                           std::size_t cost = turns + depthOf(index) + 1;
                           if (outcome == kMapSolved) offer(cost, index, std::string(1, move));
                           if (outcome != kRunning || cost >= best) return false;
                           std::string nextKey(w.nextKey.begin(), w.nextKey.end());
                           auto known = cheapest.find(nextKey);
                           if (known != cheapest.end() && known->second <= cost) return false;
                           std::vector<std::uint8_t> next(w.nextKey.begin(), w.nextKey.end());
                           int nearBy = nearTheWay(placeOf(next, w.next), nodes[id].near);
                           if (nearBy < 0) return false;
                           cheapest[nextKey] = cost;
                           nodes.push_back({std::move(nextKey), int(id),
                                            walkTo(w.region, index) + move, nearBy});
                           open.push({cost, nodes.size() - 1});
                           return false;
                       });
        if (!walked) return moves;
        // The states on the way with this one's place, the active player within the region:
        // the way's turns from there finish a solution.
        auto same = at.find(placeOf(here, board));
        if (same == at.end()) continue;
        for (std::size_t end : same->second) {
            int cell = standsAt(way[end].board);
            int index = cell < 0 ? (standsAt(board) < 0 ? 0 : -1) : w.indexOf[std::size_t(cell)];
            if (index < 0) continue;
            offer(turns + depthOf(std::size_t(index)) + (n - end), std::size_t(index),
                  moves.substr(end));
        }
    }
    if (best >= n) return moves;
    std::string shortcut(bestTail.rbegin(), bestTail.rend());
    for (int node = int(bestNode); node > 0; node = nodes[std::size_t(node)].parent)
        shortcut.append(nodes[std::size_t(node)].moves.rbegin(),
                        nodes[std::size_t(node)].moves.rend());
    return {shortcut.rbegin(), shortcut.rend()};
}

} // namespace

std::string shortenSolution(const MapState& start, const RuleState& rules, const std::string& moves,
                            const SolveClock& clock, double deadline, std::size_t states,
                            std::size_t regions) {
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
        // Shortcuts of a few turns first, then the search near the way, until neither finds one.
        std::string shorter = shortcutPass(way, keys, keyOf, best, clock, deadline, states);
        if (shorter.size() < best.size() && replaySolves(start, rules, shorter)) {
            best = shorter;
            continue;
        }
        shorter =
            nearPass(start, keyOf, way, best, clock, deadline, regions, tuning::kShortcutNear);
        if (shorter.size() >= best.size() || !replaySolves(start, rules, shorter)) return best;
        best = shorter;
    }
}
