// The shortest search's lower bound (TurnBound) against the game's own turn: on small
// boards, every turn from every state reached lowers the bound by one at most, and the
// turn that wins is taken only where the bound is 1 or less. Together these make the bound
// no more than the turns still needed from any state, which the plain search's shortest
// solution confirms from the start.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/keys.h"
#include "plain_search.h"
#include "solver/bound.h"
#include "solver/mapfacts.h"
#include "solver/moves.h"
#include "solver/statekey.h"
#include "support/game.h"

namespace {

struct BoundCase {
    const char* what;
    Grid rows;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.what;
}

class TurnBoundOnEveryTurn : public GameTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(TurnBoundOnEveryTurn, DropsByOneAtMostAndNeverOverestimates) {
    load(GetParam().rows);
    MapFacts facts = analyseMap(board);
    TurnBound bound(board, facts);
    Plain shortest = plainSearch(*this, 200000);
    ASSERT_EQ(shortest.verdict, Plain::Solved);
    EXPECT_LE(bound(board), int(shortest.moves.size()));

    // Every state the game can reach from the start, breadth-first, and every turn from it.
    struct Node {
        MapState board;
        RuleState rules;
    };
    std::vector<Node> nodes{{board, rules}};
    std::unordered_set<std::string> seen{turnStateKey(board, rules)};
    MapState scratch = board;
    std::size_t turnsChecked = 0;
    for (std::size_t i = 0; i < nodes.size() && nodes.size() < 100000; ++i) {
        int here = bound(nodes[i].board);
        for (char move : movesThatMatter(nodes[i].board)) {
            Node next = nodes[i];
            std::uint16_t key = KeyNone;
            keyFromMoveChar(move, key);
            Outcome result = playTurn(next.board, scratch, next.rules, key, kNoPack);
            if (result == kMapLost) continue;
            ++turnsChecked;
            if (result == kMapSolved) {
                ASSERT_LE(here, 1) << "a winning turn where the bound is " << here;
                continue;
            }
            ASSERT_LE(here, bound(next.board) + 1) << "by the turn '" << move << "'";
            if (seen.insert(turnStateKey(next.board, next.rules)).second) nodes.push_back(next);
        }
    }
    EXPECT_GT(turnsChecked, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TurnBoundOnEveryTurn,
    ::testing::Values(BoundCase{"diamonds on either side of the way down",
                                {"D--P--D", "###-###", "###E###"}},
                      BoundCase{"two players, a diamond each", {"D-P-E-P-D"}},
                      BoundCase{"a diamond beyond a hole a box fills", {"Po.D", "-#-E"}},
                      BoundCase{"a box on a hole, sinking", {"PO-D", "D#-E"}},
                      BoundCase{"two players and a conveyor", {"P-D-", "-#6-", "P-DE"}},
                      BoundCase{"a conveyor carrying a box into a hole", {"D6o.-", "P---E"}},
                      BoundCase{"a door and its key", {"P-r", "D#R", "E--"}},
                      BoundCase{"crumbling floor on the way", {"DfP", "-#k", "E--"}}),
    [](const ::testing::TestParamInfo<BoundCase>& param) {
        return "Board" + std::to_string(param.index);
    });

// Where a player must fetch diamonds in more than one direction, the tree through them
// counts every leg: left 3, right 6, back 3 and down 2 are 14 steps and a turn to leave,
// where the largest single detour counts 9 in all. The tree's 13 (5 + 5 between the exit
// and the two diamonds, 2 for the player to the exit, its nearest place of the tree, and
// 1 to leave) is still short of the 15 turns the plain search takes.
TEST(TurnBound, CountsEveryDiamondOnTheWay) {
    TestGame game;
    game.load({"D--P--D", "###-###", "###E###"});
    MapFacts facts = analyseMap(game.board);
    TurnBound bound(game.board, facts);
    EXPECT_EQ(bound.walksAndDetour(game.board), 9);
    EXPECT_EQ(bound(game.board), 13);
    EXPECT_EQ(plainSearch(game, 200000).moves.size(), 15u);
}

// Two players and a diamond beyond each: the tree joins each to its own and the exit
// between them, exactly the 14 turns of the shortest solution.
TEST(TurnBound, SharesTheDiamondsAmongThePlayers) {
    TestGame game;
    game.load({"D-P-E-P-D"});
    MapFacts facts = analyseMap(game.board);
    TurnBound bound(game.board, facts);
    EXPECT_EQ(bound(game.board), 14);
    EXPECT_EQ(plainSearch(game, 200000).moves.size(), 14u);
}

} // namespace
