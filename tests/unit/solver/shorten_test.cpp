#include <gtest/gtest.h>

#include "solver/shorten.h"
#include "solver/solver.h"
#include "support/game.h"

namespace {

// Solutions with detours: walks back and forth, idle turns, needless colour keys and
// pushes undone. Each comes back as short as the shortest solution, and still wins.
TEST(ShortenSolution, LeavesOutDetours) {
    const struct {
        const char* what;
        Grid rows;
        const char* moves;
    } cases[] = {
        {"a walk back and forth", {"P--E"}, "RLRRL.RR."},
        {"a box pushed and pulled round", {"-P-oT", "-----", "----x"}, "RLRRDUDDR."},
        {"a detour round a wall", {"#####", "P--#E", "-#---", "-----"}, "DDRRRRUUR"},
        {"colour keys back and forth", {"P-E", "#P#"}, "grgrRR.gUR."},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        ASSERT_TRUE(replaySolves(game.board, game.rules, c.moves)) << c.what;
        SolveReport shortest = solveMap(game.board, game.rules, true, {10, 64u << 20, 1});
        ASSERT_TRUE(shortest.proven) << c.what;
        std::string moves = shortenSolution(game.board, game.rules, c.moves, SolveClock(), 3600);
        EXPECT_EQ(moves.size(), shortest.moves.size()) << c.what << ": " << moves;
        EXPECT_TRUE(replaySolves(game.board, game.rules, moves)) << c.what << ": " << moves;
        // The search near the way alone, with the looks of a few turns kept to one state.
        moves = shortenSolution(game.board, game.rules, c.moves, SolveClock(), 3600, 1);
        EXPECT_EQ(moves.size(), shortest.moves.size()) << c.what << " near the way: " << moves;
        EXPECT_TRUE(replaySolves(game.board, game.rules, moves)) << c.what << ": " << moves;
    }
}

// Moves that do not solve the map, or a look that has no time left, change nothing.
TEST(ShortenSolution, KeepsWhatItCannotImprove) {
    TestGame game;
    game.load({"P--E"});
    SolveClock clock;
    EXPECT_EQ(shortenSolution(game.board, game.rules, "RLR", clock, 3600), "RLR");
    EXPECT_EQ(shortenSolution(game.board, game.rules, "", clock, 3600), "");
    // Back where it was a turn before: that much is left out even without time to look.
    std::string detour = "RRLRR.";
    ASSERT_TRUE(replaySolves(game.board, game.rules, detour));
    EXPECT_EQ(shortenSolution(game.board, game.rules, detour, clock, 0), "RRR.");
}

} // namespace
