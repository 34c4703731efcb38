#include "plain_search.h"

#include <cstdint>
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
    if (shows && shows(start.board)) {
        plain.verdict = Plain::Solved;
        return plain;
    }
    std::vector<Node> nodes{{start.board, start.rules, -1, 0, 0}};
    std::unordered_set<std::string> seen{turnStateKey(start.board, start.rules)};
    MapState undo = start.board;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes.size() >= mostStates) {
            plain.ruledOut = nodes[i].turns;
            return plain;
        }
        for (char move : movesThatMatter(nodes[i].board)) {
            Node next = nodes[i];
            std::uint16_t key = KeyNone;
            keyFromMoveChar(move, key);
            Outcome outcome = playTurn(next.board, undo, next.rules, key, kNoPack);
            bool found = shows ? outcome == kRunning && shows(next.board) : outcome == kMapSolved;
            if (found) {
                plain.verdict = Plain::Solved;
                plain.moves.assign(1, move);
                for (int at = int(i); at > 0; at = nodes[std::size_t(at)].parent) {
                    plain.moves += nodes[std::size_t(at)].move;
                }
                plain.moves.assign(plain.moves.rbegin(), plain.moves.rend());
                return plain;
            }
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
