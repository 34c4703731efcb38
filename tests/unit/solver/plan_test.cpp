// A plan pushes one box alone onto a goal cell by the fewest pushes, walking the player
// round to the side it pushes from; the game's turn, playing it, takes the box there.
#include <gtest/gtest.h>

#include "solver/mapfacts.h"
#include "solver/plan.h"
#include "solver/solver.h"
#include "support/game.h"

namespace {

struct PlanCase {
    const char* what;
    Grid rows;
    int box;           // the box to push
    int goal;          // the one goal cell
    std::size_t turns; // the plan's moves: the fewest pushes, each after the shortest
                       // walk to it; 0 when no plan exists
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.what;
}

class Plans : public GameTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(Plans, TakeTheBoxAloneToTheGoal) {
    const PlanCase& c = GetParam();
    load(c.rows);
    MapFacts facts = analyseMap(board);
    std::vector<char> goal(std::size_t(facts.cellCount), 0);
    goal[std::size_t(c.goal)] = 1;
    int reached = -1;
    MapState before = board;
    std::string moves = pushPlan(facts, board, c.box, goal, reached);
    EXPECT_EQ(moves.size(), c.turns) << moves;
    if (moves.empty()) {
        EXPECT_EQ(reached, -1);
        return;
    }
    EXPECT_EQ(reached, c.goal);
    play(moves);
    EXPECT_NE(outcome, kMapLost);
    // The box stands on the goal, and every other box where it stood.
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        bool box = board.cells[std::size_t(cell)] & kBox;
        bool expected =
            cell == c.goal || (cell != c.box && (before.cells[std::size_t(cell)] & kBox));
        EXPECT_EQ(box, expected) << "cell " << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Plans,
    ::testing::Values(
        // Up to the box's row, then three pushes.
        PlanCase{"pushes along a row", {"------", "-o--T-", "P-----"}, 7, 10, 4},
        // The player walks round the box (six steps) to push it twice towards the target
        // behind the player.
        PlanCase{"a walk round the box", {"-----", "PT-o-", "-----"}, 8, 6, 8},
        // A push down and two along the row below, or two along and one down: either way
        // three steps of walking between.
        PlanCase{"round a corner", {"P----", "-o---", "---T-", "-----"}, 6, 13, 6},
        // The box beside it blocks the only push that leads to the target.
        PlanCase{"another box in the way", {"#######", "#T-oo-P", "#######"}, 10, 8, 0},
        // The box would fill the hole on its way and go no further.
        PlanCase{"a hole on the way", {"------", "P-o.-T", "------"}, 8, 11, 0},
        // The other box is not moved aside: the walk goes round it.
        PlanCase{"round another box", {"-------", "P-o-o-T", "-------"}, 11, 13, 7}));

// A planner used again, for other boxes and on the next board, plans as a fresh one: what
// it read off a board and marked in one plan is never taken for the next one's.
TEST_F(GameTest, APlannerUsedAgainPlansAsAFreshOne) {
    load({"-------", "P-o-o-T", "-------"});
    MapFacts facts = analyseMap(board);
    std::vector<char> goal(std::size_t(facts.cellCount), 0);
    goal[13] = 1;
    PushPlanner planner(facts);
    auto same = [&](int box, std::size_t turns) {
        int reached = -1, fresh = -1;
        std::string moves = planner.plan(box, goal, reached);
        EXPECT_EQ(moves, pushPlan(facts, board, box, goal, fresh)) << "box on " << box;
        EXPECT_EQ(reached, fresh) << "box on " << box;
        EXPECT_EQ(moves.size(), turns) << "box on " << box << ": " << moves;
    };
    planner.setBoard(board);
    same(11, 7); // round the box on 9
    same(9, 0);  // the box on 11 stands in its way, and the walk round is walled off
    same(11, 7);
    play("DRRRRU"); // the box on 11 goes up to 4; the player stands on 11
    ASSERT_TRUE(board.cells[4] & kBox);
    planner.setBoard(board);
    same(9, 9); // five steps round to its left, four pushes
    same(4, 0); // nothing pushes it down from the top row
}

// A box that can be pushed alone onto a target goes there in one step of the guided
// search; the solution, a macro among its moves, replays turn by turn.
TEST_F(GameTest, TheGuidedSearchSolvesByPlansAndReplays) {
    Grid rows = {"P-----#", "-o-o--#", "------x", "#-T-T-#"};
    load(rows);
    SolveReport report = solveMap(board, rules, false, {10, 64u << 20, 1});
    ASSERT_EQ(report.status, SolveStatus::Solved);
    load(rows);
    play(report.moves);
    EXPECT_EQ(outcome, kMapSolved) << report.moves;
}

} // namespace
