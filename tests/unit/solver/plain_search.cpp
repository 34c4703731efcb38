/*
 * Breadth-first searches over the states reached by the game's own turn, each state kept once by
 * its turn state key. plainSearch and plainSearchFor stop at the first state that wins, or that
 * shows what is asked, and rebuild its moves from the parent links. exploreAll instead records
 * every state with its links one turn on, then works backward from the states one turn from a win
 * to give each state its fewest turns to a win.
 */
#include "plain_search.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/keys.h"
#include "solver/moves.h"
#include "solver/statekey.h"

Plain plainSearch(const TestGame& start, std::size_t mostStates) {
    return plainSearchFor(start, mostStates, nullptr);
}

Plain plainSearchFor(const TestGame& start, std::size_t mostStates,
                     const std::function<bool(const MapState&)>& shows) {
    struct Node {
        MapState board;
        RuleState rules;
        int parent;
        char move;
        std::uint32_t turns;
    };
    Plain plain;
    // A start board that already shows what is asked counts as Solved, with no moves.
    if (shows && shows(start.board)) {
        plain.verdict = Plain::Solved;
        return plain;
    }
    std::vector<Node> nodes{{start.board, start.rules, -1, 0, 0}};
    std::unordered_set<std::string> seen{turnStateKey(start.board, start.rules)};
    MapState undo = start.board;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Breadth-first, every node with fewer turns has been expanded by now, so no way of
        // nodes[i].turns turns or fewer was missed.
        if (nodes.size() >= mostStates) {
            plain.ruledOut = nodes[i].turns;
            return plain;
        }
        for (char move : movesThatMatter(nodes[i].board)) {
            Node next = nodes[i];
            std::uint16_t key = KeyNone;
            keyFromMoveChar(move, key);
            Outcome outcome = playTurn(next.board, undo, next.rules, key, kNoPack);
            // With shows, a turn that wins or loses never counts: only a running board is tested.
            bool found = shows ? outcome == kRunning && shows(next.board) : outcome == kMapSolved;
            if (found) {
                plain.verdict = Plain::Solved;
                plain.moves.assign(1, move);
                // Walks the parent links from i back to the root, whose move is not a real one.
                // Example: a winning 'R' from node 2 (move 'U', parent node 1 with move 'D')
                // builds "RUD", which reversed gives "DUR".
                for (int at = int(i); at > 0; at = nodes[std::size_t(at)].parent) {
                    plain.moves += nodes[std::size_t(at)].move;
                }
                plain.moves.assign(plain.moves.rbegin(), plain.moves.rend());
                return plain;
            }
            // Ended games and states already queued are not expanded again.
            if (outcome != kRunning || !seen.insert(turnStateKey(next.board, next.rules)).second)
                continue;
            next.parent = int(i);
            next.move = move;
            next.turns = nodes[i].turns + 1;
            nodes.push_back(next);
        }
    }
    plain.verdict = Plain::Unsolvable;
    return plain;
}

Explored exploreAll(const TestGame& start, std::size_t mostStates) {
    Explored all;
    std::vector<RuleState> rules{start.rules};
    std::unordered_map<std::string, int> seen{{turnStateKey(start.board, start.rules), 0}};
    all.states.push_back({start.board, -1, {}});
    std::vector<int> wins; // the states from which one turn wins
    MapState undo = start.board;
    for (std::size_t i = 0; i < all.states.size(); ++i) {
        for (char move : movesThatMatter(all.states[i].board)) {
            MapState board = all.states[i].board;
            RuleState after = rules[i];
            std::uint16_t key = KeyNone;
            keyFromMoveChar(move, key);
            Outcome outcome = playTurn(board, undo, after, key, kNoPack);
            // All of state i's moves are tried one after another, so this check adds each state to
            // wins only once.
            if (outcome == kMapSolved && (wins.empty() || wins.back() != int(i)))
                wins.push_back(int(i));
            if (outcome != kRunning) continue;
            auto [at, fresh] = seen.try_emplace(turnStateKey(board, after), int(all.states.size()));
            if (fresh) {
                if (all.states.size() >= mostStates) return all;
                all.states.push_back({board, -1, {}});
                rules.push_back(after);
            }
            // Links go to old states as well as new ones, so the reverse links below see every way
            // into a state.
            all.states[i].next.push_back(at->second);
        }
    }
    all.complete = true;
    // The turns to a win, spread back from the states one turn from it.
    std::vector<std::vector<int>> before(all.states.size());
    for (std::size_t i = 0; i < all.states.size(); ++i) {
        for (int next : all.states[i].next) before[std::size_t(next)].push_back(int(i));
    }
    for (int state : wins) all.states[std::size_t(state)].toWin = 1;
    // wins grows as it is read, acting as a queue over the reverse links. States are reached in
    // order of their turns, so the first toWin a state gets is its fewest.
    for (std::size_t i = 0; i < wins.size(); ++i) {
        int turns = all.states[std::size_t(wins[i])].toWin;
        for (int earlier : before[std::size_t(wins[i])]) {
            if (all.states[std::size_t(earlier)].toWin >= 0) continue;
            all.states[std::size_t(earlier)].toWin = turns + 1;
            wins.push_back(earlier);
        }
    }
    return all;
}
