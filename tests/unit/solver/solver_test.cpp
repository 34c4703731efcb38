#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "solver/mapfacts.h"
#include "solver/solver.h"
#include "support/game.h"

namespace {

// A board to solve, with a limit of time and memory that the tests never come near.
class Solver : public GameTest {
  protected:
    SolveReport solve(const Grid& rows, bool optimal = true,
                      SolveLimits limits = {10, 64u << 20, 1}) {
        load(rows);
        return solveMap(board, rules, optimal, limits);
    }
    // The moves played from the start end with the map solved.
    void expectSolvedBy(const std::string& moves) {
        play(moves);
        EXPECT_EQ(outcome, kMapSolved) << moves;
    }
};

struct Shortest {
    const char* what;
    Grid rows;
    std::size_t turns;
};

void PrintTo(const Shortest& c, std::ostream* os) {
    *os << c.what;
}

class ShortestCases : public Solver, public ::testing::WithParamInterface<Shortest> {};

// Each board's shortest solution, counted by hand; the last turn is the one in which the
// last player leaves through the exit.
TEST_P(ShortestCases, FoundAndProven) {
    const Shortest& c = GetParam();
    SolveReport report = solve(c.rows);
    ASSERT_EQ(report.status, SolveStatus::Solved);
    EXPECT_TRUE(report.proven);
    EXPECT_EQ(report.moves.size(), c.turns) << report.moves;
    EXPECT_EQ(report.lowerBound, int(c.turns));
    load(c.rows);
    expectSolvedBy(report.moves);

    // The guided search, a walk and an event a step, solves it too, perhaps in more turns.
    SolveReport any = solve(c.rows, false);
    ASSERT_EQ(any.status, SolveStatus::Solved);
    EXPECT_GE(any.moves.size(), c.turns);
    load(c.rows);
    expectSolvedBy(any.moves);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ShortestCases,
    ::testing::Values(
        // Walk, leave.
        Shortest{"a walk to the exit", {"P-E"}, 3},
        // Push the box onto the target; the exit opens in the next turn's pass; three
        // steps to it, one turn to leave.
        Shortest{"a push", {"-P-", "-o-", "-T-", "x--"}, 5},
        // Red is boxed in by green: green goes first (the colour key is a turn), and red
        // takes over on its own when green leaves.
        Shortest{"two players who must take turns", {"PP-E"}, 8},
        // The box rides the conveyors to its target while the player walks round.
        Shortest{"a conveyor carries a box", {"Po66T", "----x"}, 6},
        // Beams cover the way to the exit until the box holds the laser switch down.
        Shortest{"a laser switch held by a box", {"#PoL", "#--#", "Z--E"}, 5},
        // The key is picked up a turn after stepping on it and the door opens in the pass
        // of the turn after that, so one turn is spent waiting at the door.
        Shortest{"a door that needs a key", {"P-r", "##R", "E--"}, 8},
        // The cracked floor gives way behind the player: the way back goes round.
        Shortest{"cracked floor walked once only", {"P-k-D", "#-#-#", "E---#"}, 11},
        // The player stands by the exit and waits two turns for the conveyors to bring the
        // box to the target.
        Shortest{"idle turns to wait for a box", {"Po666T", "-x####"}, 5},
        // A box fills the hole that the player then walks over.
        Shortest{"a hole filled by a box", {"Po.E"}, 4},
        // After the diamond, the conveyors carry the player one way, a cell a turn, to the
        // cell before the exit: a walk that does not lead back.
        Shortest{"conveyors carry a player one way", {"-D#----", "P6666-E", "-------"}, 9}));

// A room that holds every target, entered through one doorway: a box pushed in goes on to
// a target as one move of the guided search, and the solution replays turn by turn.
TEST_F(Solver, BoxesPushedIntoAGoalRoomGoOnToTargets) {
    Grid rows = {"-------", "xP-o-o-", "####-##", "#-----#", "#TT---#", "#######"};
    load(rows);
    MapFacts facts = analyseMap(board);
    int entrance = 3 * 7 + 4; // the first cell past the doorway: no room is smaller
    EXPECT_EQ(facts.roomEntrance, entrance);
    for (int target : facts.targets) EXPECT_TRUE(facts.inRoom[std::size_t(target)]);
    EXPECT_FALSE(facts.inRoom[std::size_t(2 * 7 + 4)]);
    SolveReport report = solve(rows, false);
    ASSERT_EQ(report.status, SolveStatus::Solved);
    load(rows);
    expectSolvedBy(report.moves);

    // No room: a box away from the targets inside it, or targets on both sides.
    for (Grid other : {Grid{"-------", "xP-o-o-", "####-##", "#-o---#", "#TT---#", "#######"},
                       Grid{"----T--", "xP-o-o-", "####-##", "#-----#", "#T----#", "#######"}}) {
        load(other);
        EXPECT_EQ(analyseMap(board).roomEntrance, -1);
    }
}

TEST_F(Solver, AnyMoveStringItFindsSolvesTheMap) {
    Grid rows = {"P-r", "##R", "E--"};
    SolveReport report = solve(rows, false);
    ASSERT_EQ(report.status, SolveStatus::Solved);
    EXPECT_FALSE(report.proven);
    load(rows);
    expectSolvedBy(report.moves);
}

struct Unsolvable {
    const char* what;
    Grid rows;
};

void PrintTo(const Unsolvable& c, std::ostream* os) {
    *os << c.what;
}

class UnsolvableCases : public Solver, public ::testing::WithParamInterface<Unsolvable> {};

TEST_P(UnsolvableCases, EveryStateSeen) {
    for (bool optimal : {false, true}) {
        SolveReport report = solve(GetParam().rows, optimal);
        EXPECT_EQ(report.status, SolveStatus::Unsolvable) << "optimal " << optimal;
        EXPECT_TRUE(report.proven);
        EXPECT_TRUE(report.moves.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, UnsolvableCases,
    ::testing::Values(Unsolvable{"a diamond walled off", {"P-#D", "E-#-"}},
                      Unsolvable{"no exit", {"P--", "-o-"}},
                      Unsolvable{"the only box stuck in a corner", {"o-T", "P--", "--x"}},
                      Unsolvable{"a box that can only fall into the hole", {"P-o.T", "####x"}},
                      Unsolvable{"the exit behind a beam", {"P-E", "##Z"}}));

// A roomy board with boxes whose exit lies for ever in the beam of the emitter beside it:
// unsolvable, with far too many states to see them all in the time or memory given.
const Grid kRoomy = {"P-----o-------", "--o----o---o--", "-----o-----o--", "-o----o-----ZE"};

TEST_F(Solver, TimeLimitReachedWithoutASolution) {
    for (bool optimal : {false, true}) {
        SolveReport report = solve(kRoomy, optimal, {0.2, 512u << 20, 1});
        EXPECT_EQ(report.status, SolveStatus::TimeLimit);
        EXPECT_TRUE(report.moves.empty());
        EXPECT_LT(report.seconds, 5.0);
    }
}

TEST_F(Solver, MemoryLimitReachedWithoutASolution) {
    SolveReport report = solve(kRoomy, false, {60, 1u << 20, 1});
    EXPECT_EQ(report.status, SolveStatus::MemoryLimit);
    EXPECT_LE(report.peakBytes, std::size_t(1) << 20);
}

TEST_F(Solver, ThreadsFindTheSameSolution) {
    Grid rows = {"P-o-D", "--o--", "E--o-"};
    SolveReport one = solve(rows, true, {10, 64u << 20, 1});
    SolveReport two = solve(rows, true, {10, 64u << 20, 2});
    ASSERT_EQ(one.status, SolveStatus::Solved);
    EXPECT_EQ(two.moves, one.moves);
    EXPECT_EQ(two.stored, one.stored);
    EXPECT_EQ(two.expanded, one.expanded);
}

// The search never tries undo. Where undo can switch beams or reverse conveyors with
// nothing on a switch, the report says its verdict holds without undo only: here undo
// takes back the step onto the switch, the next pass reverses the conveyor all the same,
// and the player rides it to the exit.
TEST_F(Solver, SaysWhereUndoCanMatter) {
    const struct {
        Grid rows;
        bool undoLeftOut;
    } cases[] = {
        {{"SP4E"}, true},     // a conveyor switch and a conveyor
        {{"LP-E"}, true},     // a laser switch
        {{"SP-E"}, false},    // a conveyor switch, but no conveyor to reverse
        {{"P-o-T-x"}, false}, // no switch
    };
    for (const auto& c : cases) {
        SolveReport report = solve(c.rows);
        EXPECT_EQ(report.undoLeftOut, c.undoLeftOut) << c.rows[0];
    }
    SolveReport report = solve({"SP4E"});
    EXPECT_EQ(report.status, SolveStatus::Unsolvable); // without undo
    expectSolvedBy("LzR..");
}

TEST_F(Solver, ReplayChecksTheWholeString) {
    load({"P-E"});
    EXPECT_TRUE(replaySolves(board, rules, "RR."));
    EXPECT_FALSE(replaySolves(board, rules, "RR"));   // not out yet
    EXPECT_FALSE(replaySolves(board, rules, "RR..")); // a turn after the end
    EXPECT_FALSE(replaySolves(board, rules, "RR?"));  // no such move
    EXPECT_FALSE(replaySolves(board, rules, "LR"));   // still running
}

// The board turned a quarter clockwise, and mirrored left to right (boards without
// conveyors or doors, whose tiles turn with them).
Grid turnedQuarter(const Grid& rows) {
    Grid out(rows[0].size(), std::string(rows.size(), ' '));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) out[c][rows.size() - 1 - r] = rows[r][c];
    }
    return out;
}
Grid mirrored(Grid rows) {
    for (std::string& row : rows) std::reverse(row.begin(), row.end());
    return rows;
}

// Where the guess ties, the search takes the states in an order that the map's shape
// gives, not the order of the cells: turned or mirrored, a map is searched alike, state
// for state (boards whose shape tells their cells apart: one player, no symmetry).
TEST_F(Solver, TurnedAndMirroredBoardsAreSearchedAlike) {
    const Grid boards[] = {
        {"###x####", "#P-----#", "#--o-o-#", "#-o-.--#", "#--#---#", "#T-T--T#", "########"},
    };
    for (const Grid& rows : boards) {
        SolveReport first = solve(rows, false);
        ASSERT_EQ(first.status, SolveStatus::Solved) << rows[1];
        Grid turned = rows;
        for (int orientation = 1; orientation < 8; ++orientation) {
            turned = orientation == 4 ? mirrored(rows) : turnedQuarter(turned);
            SolveReport report = solve(turned, false);
            SCOPED_TRACE(rows[1] + " in orientation " + std::to_string(orientation));
            ASSERT_EQ(report.status, SolveStatus::Solved);
            EXPECT_EQ(report.expanded, first.expanded);
            EXPECT_EQ(report.stored, first.stored);
        }
    }
}

} // namespace
