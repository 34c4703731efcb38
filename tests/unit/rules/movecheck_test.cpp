/*
 * Pins down check_mazetile, which answers whether a step from a cell is free or blocked without
 * playing it. The parameterised tables give a board as rows, a move letter and the expected
 * answer. check loads the board into a fresh TestGame and asks about the red player's step, with
 * stepOf turning the letter into an index offset. The fixed tests at the end call check_mazetile
 * directly to probe its other arguments and invalid input.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "board/mapstate.h"
#include "rules/movecheck.h"
#include "support/game.h"

namespace {

// The step of a move character on a board: R L U D.
int stepOf(const MapState& board, char move) {
    // Up and down move a whole row, so on a board 3 wide an up step is -3.
    switch (move) {
    case 'R': return 1;
    case 'L': return -1;
    case 'U': return -board.width;
    case 'D': return board.width;
    default: ADD_FAILURE() << "no step '" << move << "'"; return 0;
    }
}

// The red player's step on a board written as rows.
int check(const Grid& rows, char move) {
    TestGame game;
    game.load(rows);
    // The last argument 0 judges the mover as a player; 1 judges it as a pushed box, as the slot
    // tests show.
    return check_mazetile(game.board, game.board.playerPos[0], stepOf(game.board, move), 0);
}

struct Case {
    const char* what;
    Grid rows;
    char move;
    int expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class MoveCheck : public GameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MoveCheck, Answers) {
    const Case& c = GetParam();
    EXPECT_EQ(check(c.rows, c.move), c.expected) << c.what;
}

constexpr int F = kStepFree;
constexpr int X = kStepBlocked;

// The check sees only the step: on a one-column board a down step is +1, the same offset as a
// right step off the last column, yet here it is allowed.
INSTANTIATE_TEST_SUITE_P(
    Edges, MoveCheck,
    ::testing::Values(
        Case{"left from column 0 does not reach the row above", {"---", "P--"}, 'L', X},
        Case{"right from the last column does not reach the next row", {"--P", "---"}, 'R', X},
        Case{"up from row 0", {"-P-", "---"}, 'U', X},
        Case{"down from the last row", {"---", "-P-"}, 'D', X},
        Case{"a box against the edge", {"-Po"}, 'R', X},
        Case{"a box against the top edge", {"-o-", "-P-"}, 'U', X},
        Case{"down on a board one column wide", {"P", "-"}, 'D', F},
        Case{"a conveyor at the edge leading outward", {"P6"}, 'R', X}));

INSTANTIATE_TEST_SUITE_P(
    PlayersAndBoxes, MoveCheck,
    ::testing::Values(Case{"two boxes in a row", {"Poo--"}, 'R', X},
                      Case{"two boxes in a row before a hole", {"Poo."}, 'R', X},
                      Case{"a box toward another player", {"PoP"}, 'R', X},
                      Case{"into another player", {"PP-"}, 'R', X}));

// A beam over the cell lets a player in whatever tile lies below, even a conveyor into a wall,
// while a pushed box is still judged by the tile.
INSTANTIATE_TEST_SUITE_P(
    Beams, MoveCheck,
    ::testing::Values(
        // The emitter below casts a vertical beam over the cell right of the player.
        Case{"a player into a beam over a hole", {"P.", "#Z"}, 'R', F},
        Case{"a player into a beam over a conveyor into a wall", {"P6#", "#Z-"}, 'R', F},
        Case{"the same conveyor without the beam", {"P6#", "#--"}, 'R', X},
        Case{"a box onto floor under a beam", {"Po-", "##Z"}, 'R', F},
        Case{"a box onto an open exit under a beam", {"PoE", "##Z"}, 'R', X},
        Case{"a box onto a beamed conveyor that leads into a wall", {"Po6#", "##Z-"}, 'R', X}));

// A conveyor is followed to where its run ends, carrying any box ahead of it; the step is refused
// if that end is blocked or if the run leads back to the mover or round a ring.
INSTANTIATE_TEST_SUITE_P(
    Conveyors, MoveCheck,
    ::testing::Values(Case{"a conveyor into a wall", {"P6#"}, 'R', X},
                      Case{"a conveyor onto a box with floor beyond", {"P6o-"}, 'R', F},
                      Case{"a conveyor onto a box with a wall beyond", {"P6o#"}, 'R', X},
                      Case{"a conveyor straight back at the mover", {"P4-"}, 'R', X},
                      Case{"a row of conveyors turning down to floor", {"P62", "--k"}, 'R', F},
                      Case{"a row of conveyors turning down to a wall", {"P62", "--#"}, 'R', X},
                      Case{"a box pushed onto a conveyor to floor", {"Po6-"}, 'R', F},
                      Case{"a box pushed onto a conveyor to a diamond", {"Po6D"}, 'R', X},
                      Case{"a box pushed along a conveyor into a second box", {"Po6o-"}, 'R', X},
                      Case{"a ring of two conveyors", {"P64-"}, 'R', X},
                      Case{"a ring of four conveyors", {"P62", "-84"}, 'R', X},
                      Case{"a box pushed into a ring", {"Po64-"}, 'R', X}));

// Who enters each tile: a player stepping onto it, a box pushed onto it.
struct TileCase {
    char tile;
    int player;
    int box;
};

class MoveCheckTiles : public GameTest, public ::testing::WithParamInterface<TileCase> {};

// The same step +1 reaches the tile first as the player, from P, and then as a box pushed from Po.
TEST_P(MoveCheckTiles, PlayerAndPushedBox) {
    const TileCase& c = GetParam();
    EXPECT_EQ(check({std::string("P") + c.tile}, 'R'), c.player) << "player onto " << c.tile;
    EXPECT_EQ(check({std::string("Po") + c.tile}, 'R'), c.box) << "box onto " << c.tile;
}

INSTANTIATE_TEST_SUITE_P(
    EveryTile, MoveCheckTiles,
    ::testing::Values(TileCase{'.', F, F}, TileCase{'-', F, F}, TileCase{'_', F, F},
                      TileCase{'E', F, X}, TileCase{'D', F, X}, TileCase{'r', F, X},
                      TileCase{'g', F, X}, TileCase{'y', F, X}, TileCase{'b', F, X},
                      TileCase{'f', F, F}, TileCase{'k', F, F}, TileCase{'L', F, F},
                      TileCase{'S', F, F}, TileCase{'T', F, F}, TileCase{'=', F, X},
                      TileCase{'Z', X, X}, TileCase{'#', X, X}, TileCase{'Q', X, X},
                      TileCase{'R', X, X}, TileCase{'G', X, X}, TileCase{'H', X, X},
                      TileCase{'J', X, X}, TileCase{'K', X, X}, TileCase{'B', X, X},
                      TileCase{'V', X, X}, TileCase{'x', X, X}));

class MoveCheckSlots : public GameTest {};

TEST_F(MoveCheckSlots, TheTileUnderABoxIsNotLookedAt) {
    load({"Po-"});
    board.cells[1] = Wall | kBox; // a box carried onto a wall
    // Only the cell beyond the box is judged, so the wall under the box does not block.
    EXPECT_EQ(check_mazetile(board, 0, 1, 0), kStepFree);
}

TEST_F(MoveCheckSlots, APlayerWhoLeftTheBoardNeverBlocks) {
    load({"PP-"});
    EXPECT_EQ(check_mazetile(board, board.playerPos[0], 1, 0), kStepBlocked);
    board.playerPos[1] = -1;
    // A playerPos of -1 marks a player who has left; cell 1 then no longer counts as occupied.
    EXPECT_EQ(check_mazetile(board, board.playerPos[0], 1, 0), kStepFree);
}

TEST_F(MoveCheckSlots, APushedBoxJudgesFromTheStart) {
    load({"PD"});
    EXPECT_EQ(check_mazetile(board, 0, 1, 0), kStepFree);
    // Judged as a box, the mover may not enter the diamond at index 1 that the player may.
    EXPECT_EQ(check_mazetile(board, 0, 1, 1), kStepBlocked);
}

TEST_F(MoveCheckSlots, RefusesWhatIsNoStepOrNoCell) {
    load({"P--", "---"});
    // Step 2 is not one of the unit steps, -1 is no cell, and 6 is one past the last cell of this
    // 3 x 2 board.
    EXPECT_EQ(check_mazetile(board, 0, 2, 0), kStepBlocked);
    EXPECT_EQ(check_mazetile(board, -1, 1, 0), kStepBlocked);
    EXPECT_EQ(check_mazetile(board, 6, -1, 0), kStepBlocked);
}

TEST_F(MoveCheckSlots, LooksAtNothingButTheBoard) {
    load({"P6o-", "----"});
    MapState before = board;
    EXPECT_EQ(check_mazetile(board, 0, 1, 0), kStepFree);
    // A byte comparison of the whole record shows that following the conveyor and looking at its
    // box wrote nothing.
    EXPECT_EQ(0, std::memcmp(&before, &board, sizeof board));
}

} // namespace
