#include <gtest/gtest.h>

#include "board/mapstate.h"
#include "rules/laser.h"
#include "support/packs.h"

namespace {

TEST(Laserbeam, BeamsRunToWallsAndTheBoardEdgeAndCross) {
    loadGrid({"P-#--", "#-Z-#", "--.--", "Z-T--", "--#--"});
    EXPECT_EQ(beamRows(), Grid({"-----", "-h-h-", "v-v--", "-h+hh", "v----"}));
    EXPECT_EQ(map.cells[2 * 5 + 2], Hole | kBeamV);
    EXPECT_EQ(map.cells[3 * 5 + 2], Target | kBeamH | kBeamV);
}

TEST(Laserbeam, HorizontalBeamsNeverWrapIntoTheNextRow) {
    loadGrid({"P--Z", "----"});
    EXPECT_EQ(beamRows(), Grid({"hhh-", "---v"}));
}

TEST(Laserbeam, ABoxStopsTheBeamUntilItIsPushedAway) {
    loadGrid({"PZ-o-"});
    EXPECT_EQ(beamRows(), Grid({"h-h--"}));
    map.cells[3] = Floor;
    map.cells[4] = Floor | kBox;
    Laserbeam(kBeamsRecompute);
    EXPECT_EQ(beamRows(), Grid({"h-hh-"}));
}

TEST(Laserbeam, ABoxOnAMarkedCellLetsACastThroughUntilCleared) {
    loadGrid({"PZ---"});
    map.cells[3] |= kBox; // arrived without a recompute
    Laserbeam(kBeamsCast);
    EXPECT_EQ(beamRows(), Grid({"h-hhh"}));
    Laserbeam(kBeamsRecompute);
    EXPECT_EQ(beamRows(), Grid({"h-h--"}));
}

TEST(Laserbeam, EmittersSideBySideStopEachOther) {
    loadGrid({"P-ZZ-"});
    EXPECT_EQ(beamRows(), Grid({"hh--h"}));
}

TEST(Laserbeam, ModesClearCastAndRecompute) {
    loadGrid({"P#--", "-Z--", "----"});
    Grid lit = beamRows();
    Laserbeam(kBeamsClear);
    EXPECT_EQ(beamRows(), Grid({"----", "----", "----"}));
    EXPECT_EQ(map.cells[3], Floor); // tile and box bits stay
    Laserbeam(kBeamsCast);
    EXPECT_EQ(beamRows(), lit);
    Laserbeam(kBeamsRecompute);
    EXPECT_EQ(beamRows(), lit);
    Laserbeam(7); // any other mode does nothing
    EXPECT_EQ(beamRows(), lit);
}

} // namespace
