/*
 * Checks Laserbeam on boards built from character rows: which cells get horizontal or vertical
 * beam bits, what stops a beam, and how the clear, cast and recompute modes differ. beamRows shows
 * each cell's bits as h, v, + for both, or -.
 */
#include <gtest/gtest.h>

#include "board/mapstate.h"
#include "rules/laser.h"
#include "support/game.h"

namespace {

class Beams : public GameTest {};

TEST_F(Beams, BeamsRunToWallsAndTheBoardEdgeAndCross) {
    load({"P-#--", "#-Z-#", "--.--", "Z-T--", "--#--"});
    EXPECT_EQ(beamRows(board), Grid({"-----", "-h-h-", "v-v--", "-h+hh", "v----"}));
    // Index row * width + column: 2 * 5 + 2 = 12 is the hole, which keeps its tile bits and
    // carries only the vertical beam.
    EXPECT_EQ(board.cells[2 * 5 + 2], Hole | kBeamV);
    EXPECT_EQ(board.cells[3 * 5 + 2], Target | kBeamH | kBeamV);
}

TEST_F(Beams, HorizontalBeamsNeverWrapIntoTheNextRow) {
    load({"P--Z", "----"});
    // The emitter at index 3 is in the last column, so its rightward beam stops there instead of
    // lighting index 4.
    EXPECT_EQ(beamRows(board), Grid({"hhh-", "---v"}));
}

TEST_F(Beams, ABoxStopsTheBeamUntilItIsPushedAway) {
    load({"PZ-o-"});
    EXPECT_EQ(beamRows(board), Grid({"h-h--"}));
    board.cells[3] = Floor;
    board.cells[4] = Floor | kBox;
    Laserbeam(board, kBeamsRecompute);
    EXPECT_EQ(beamRows(board), Grid({"h-hh-"}));
}

TEST_F(Beams, ABoxOnAMarkedCellLetsACastThroughUntilCleared) {
    load({"PZ---"});
    board.cells[3] |= kBox; // arrived without a recompute
    Laserbeam(board, kBeamsCast);
    EXPECT_EQ(beamRows(board), Grid({"h-hhh"}));
    Laserbeam(board, kBeamsRecompute);
    EXPECT_EQ(beamRows(board), Grid({"h-h--"}));
}

TEST_F(Beams, EmittersSideBySideStopEachOther) {
    load({"P-ZZ-"});
    EXPECT_EQ(beamRows(board), Grid({"hh--h"}));
}

TEST_F(Beams, ModesClearCastAndRecompute) {
    load({"P#--", "-Z--", "----"});
    Grid lit = beamRows(board);
    Laserbeam(board, kBeamsClear);
    EXPECT_EQ(beamRows(board), Grid({"----", "----", "----"}));
    EXPECT_EQ(board.cells[3], Floor); // tile and box bits stay
    Laserbeam(board, kBeamsCast);
    EXPECT_EQ(beamRows(board), lit);
    Laserbeam(board, kBeamsRecompute);
    EXPECT_EQ(beamRows(board), lit);
    Laserbeam(board, 7); // any other mode does nothing
    EXPECT_EQ(beamRows(board), lit);
}

} // namespace
