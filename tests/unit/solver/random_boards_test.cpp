// No pruning rule cuts a shortest solution found without any of them: small boards of
// boxes and targets, made at random from a fixed seed, are solved by a plain breadth-first
// search over the game's turns, and along each solution every rule must let each state
// through.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/cells.h"
#include "host/keys.h"
#include "solver/mapfacts.h"
#include "support/game.h"

namespace {

// A board of width x height cells: walls, a player, an exit, and as many boxes as targets.
Grid randomBoard(std::uint32_t& seed, int width, int height, int boxes) {
    auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(below));
    };
    Grid rows(std::size_t(height), std::string(std::size_t(width), '-'));
    for (std::string& row : rows) {
        for (char& cell : row) cell = next(8) == 0 ? '#' : '-';
    }
    std::string marks =
        "Px" + std::string(std::size_t(boxes), 'o') + std::string(std::size_t(boxes), 'T');
    for (char mark : marks) {
        for (;;) {
            char& cell = rows[std::size_t(next(height))][std::size_t(next(width))];
            if (cell != '-' && cell != '#') continue;
            cell = mark;
            break;
        }
    }
    return rows;
}

// The fewest moves that solve the board, by breadth-first search over every turn; empty
// when there are none within the states allowed.
std::string shortestSolution(const TestGame& start) {
    constexpr std::size_t kMostStates = 20000;
    struct Node {
        MapState board;
        RuleState rules;
        int parent;
        char move;
    };
    auto keyOf = [](const MapState& board, const RuleState& rules) {
        int cells = boardCells(board);
        std::string key(reinterpret_cast<const char*>(board.cells.data()), std::size_t(cells));
        key += char(board.playerPos[0] & 0xFF);
        key += char(board.playerPos[0] >> 8);
        key += char(rules.exitsOpen);
        return key;
    };
    std::vector<Node> nodes{{start.board, start.rules, -1, 0}};
    std::unordered_map<std::string, int> seen{{keyOf(start.board, start.rules), 0}};
    MapState undo = start.board;
    for (std::size_t i = 0; i < nodes.size() && nodes.size() < kMostStates; ++i) {
        for (char move : {'R', 'L', 'U', 'D', '.'}) {
            Node next = nodes[i];
            std::uint16_t key = KeyNone;
            keyFromMoveChar(move, key);
            Outcome outcome = playTurn(next.board, undo, next.rules, key);
            if (outcome == kMapSolved) {
                std::string moves(1, move);
                for (int at = int(i); at > 0; at = nodes[std::size_t(at)].parent) {
                    moves += nodes[std::size_t(at)].move;
                }
                return {moves.rbegin(), moves.rend()};
            }
            if (outcome != kRunning) continue;
            if (!seen.emplace(keyOf(next.board, next.rules), int(nodes.size())).second) continue;
            next.parent = int(i);
            next.move = move;
            nodes.push_back(next);
        }
    }
    return "";
}

TEST(RandomBoards, NoRuleCutsAShortestSolution) {
    std::uint32_t seed = 12345;
    int solved = 0;
    for (int board = 0; board < 250; ++board) {
        Grid rows = randomBoard(seed, 6, 5, 2 + board % 2);
        TestGame game;
        game.load(rows);
        std::string moves = shortestSolution(game);
        if (moves.empty()) continue;
        ++solved;
        MapFacts facts = analyseMap(game.board);
        std::string shown;
        for (const std::string& row : rows) shown += row + "/";
        for (std::size_t turn = 0; turn < moves.size(); ++turn) {
            SCOPED_TRACE(shown + " " + moves + " after " + std::to_string(turn) + " turns");
            ASSERT_EQ(game.outcome, kRunning);
            EXPECT_TRUE(exitsCanStillOpen(facts, game.board));
            EXPECT_TRUE(exitsWithinReach(facts, game.board));
            for (int cell = 0; cell < facts.cellCount; ++cell) {
                if (game.board.cells[std::size_t(cell)] & kBox) {
                    EXPECT_FALSE(clusterStuck(facts, game.board, cell)) << "box on " << cell;
                }
            }
            game.play(moves.substr(turn, 1));
        }
        EXPECT_EQ(game.outcome, kMapSolved);
    }
    EXPECT_GT(solved, 20); // the boards must hold enough solvable ones to test the rules
}

} // namespace
