#include <gtest/gtest.h>

#include "board/mapstate.h"
#include "rules/laser.h"
#include "rules/update.h"
#include "support/packs.h"

namespace {

// The first width x height cell bytes of map.
Bytes boardBytes() {
    return Bytes(map.cells.begin(), map.cells.begin() + map.width * map.height);
}

const Grid kDark = {"----", "----", "----"};

// Doors

TEST(UpdateDoors, DoorsOpenWhenNoKeyOfTheirColourIsLeft) {
    loadGrid({"P-QRGHJKBV", "---g---b--"});
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"----GH--BV", "---g---b--"}));
}

TEST(UpdateDoors, ADoorOpensOnceItsLastKeyIsCollected) {
    loadGrid({"P-G-g"});
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"--G-g"}));
    map.keysLeft[Green] = 0;
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"----g"}));
}

TEST(UpdateDoors, AnOpenedDoorwayLetsTheBeamsThrough) {
    loadGrid({"Z-G--", "#----", "P----"});
    EXPECT_EQ(beamRows()[0], "-h---");
    processTiles();
    EXPECT_EQ(beamRows()[0], "-hhhh");
    EXPECT_EQ(lastLaserCount, 0); // the forced comparison found no one on a switch
}

// Box events

TEST(UpdateBoxes, OneBoxSinksPerPassTheLowestIndexFirst) {
    loadGrid({"P-O-O"});
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"--_-O"}));
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"--_-_"}));
}

TEST(UpdateBoxes, ASunkBoxLetsTheBeamOnOverTheFilledHole) {
    loadGrid({"Z-O-", "#---", "P---"});
    EXPECT_EQ(beamRows()[0], "-h--");
    processTiles();
    EXPECT_EQ(map.cells[2], FilledHole | kBeamH);
    EXPECT_EQ(beamRows()[0], "-hhh");
}

TEST(UpdateBoxes, ABoxOnAHoleUnderAVerticalBeamSinksAndTheBeamStays) {
    loadGrid({"#Z", "PO"});
    map.cells[3] = Hole | kBox | kBeamV; // arrived without a recompute
    processTiles();
    EXPECT_EQ(map.cells[3], FilledHole | kBeamV);
}

class UpdateNoEvent : public ::testing::TestWithParam<std::uint8_t> {};

// A box under a beam that no clearing has taken off is no event; after a clearing it is.
TEST_P(UpdateNoEvent, UntilTheBeamsAreCleared) {
    loadGrid({"P-O-"});
    map.cells[2] = GetParam();
    processTiles();
    EXPECT_EQ(map.cells[2], GetParam());
    Laserbeam(kBeamsRecompute);
    processTiles();
    EXPECT_EQ(map.cells[2] & kBox, 0) << "the box sank or rode on";
}

INSTANTIATE_TEST_SUITE_P(BoxesUnderBeams, UpdateNoEvent,
                         ::testing::Values(Hole | kBox | kBeamH, Hole | kBox | kBeams,
                                           ConveyorRight | kBox | kBeamH,
                                           ConveyorRight | kBox | kBeamV));

TEST(UpdateBoxes, ABoxRidesUpIntoAHoleAndSinksWithoutARecompute) {
    loadGrid({"P-.", "--8"});
    map.cells[5] = ConveyorUp | kBox;
    map.cells[1] |= kBeamH; // a stale flag that a recompute would clear
    processTiles();
    EXPECT_EQ(map.cells[5], ConveyorUp);
    EXPECT_EQ(map.cells[2], FilledHole);
    EXPECT_EQ(map.cells[1], Floor | kBeamH);
}

TEST(UpdateBoxes, ABoxRidingIntoABeamStopsIt) {
    loadGrid({"Z---", "#-8-", "P---"});
    EXPECT_EQ(beamRows()[0], "-hhh");
    map.cells[6] = ConveyorUp | kBox;
    processTiles();
    EXPECT_EQ(map.cells[6], ConveyorUp);
    EXPECT_EQ(map.cells[2], Floor | kBox);
    EXPECT_EQ(beamRows()[0], "-h--");
}

TEST(UpdateBoxes, OneBoxRidesPerPassTheLowestIndexFirst) {
    loadGrid({"P6-6-"});
    map.cells[1] |= kBox;
    map.cells[3] |= kBox;
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"-6o?-"}));
    EXPECT_EQ(map.cells[3], ConveyorRight | kBox);
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"-6o6o"}));
}

TEST(UpdateBoxes, ABoxRidingOntoABoxLeavesOneBox) {
    loadGrid({"P6o-"});
    map.cells[1] |= kBox;
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"-6o-"}));
}

// A box on a conveyor that points off the board stays where it is and is passed over:
// the box on the hole further on still sinks in the same pass.
struct EdgeCase {
    const char* what;
    Grid rows;
    int conveyor; // cell index of the conveyor at the edge
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.what;
}

class UpdateEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(UpdateEdge, TheBoxStaysAndTheNextEventRuns) {
    const EdgeCase& c = GetParam();
    loadGrid(c.rows);
    map.cells[c.conveyor] |= kBox;
    Bytes expected = boardBytes();
    expected[4] = FilledHole;
    processTiles();
    EXPECT_EQ(boardBytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    ConveyorsPointingOutward, UpdateEdge,
    ::testing::Values(EdgeCase{"right at the last column", {"P-6", "-O-"}, 2},
                      EdgeCase{"left at column 0, not onto the row above", {"P--", "4O-"}, 3},
                      EdgeCase{"up from row 0", {"P8-", "-O-"}, 1},
                      EdgeCase{"down from the last row", {"P--", "2O-"}, 3}));

// Laser switches

TEST(UpdateLaserSwitches, AnOddCountTurnsTheBeamsOffAnEvenCountOn) {
    loadGrid({"PL-L", "----", "#--Z"});
    EXPECT_EQ(beamRows(), Grid({"---v", "---v", "-hh-"}));
    map.playerPos[0] = 1; // a player steps onto a switch
    processTiles();
    EXPECT_EQ(lastLaserCount, 1);
    EXPECT_EQ(beamRows(), kDark);
    map.cells[3] |= kBox; // a box onto the second switch
    processTiles();
    EXPECT_EQ(lastLaserCount, 2);
    EXPECT_EQ(beamRows(), Grid({"----", "---v", "-hh-"})); // the box stops the north beam
    map.playerPos[0] = 0;                                  // the player leaves
    processTiles();
    EXPECT_EQ(lastLaserCount, 1);
    EXPECT_EQ(beamRows(), kDark);
    processTiles(); // no change, nothing happens
    EXPECT_EQ(beamRows(), kDark);
}

// Conveyor switches

TEST(UpdateConveyorSwitches, EveryChangeOfTheCountReversesEveryConveyor) {
    loadGrid({"PS-S", "6284"});
    map.playerPos[0] = 1;
    map.cells[3] |= kBox;
    map.cells[4] |= kBeamH; // flags stay when a conveyor turns round
    processTiles();
    EXPECT_EQ(lastConveyorCount, 2);
    EXPECT_EQ(tileRows()[1], "4826");
    EXPECT_EQ(map.cells[4], ConveyorLeft | kBeamH);
    processTiles();
    EXPECT_EQ(tileRows()[1], "4826");
    map.playerPos[0] = 0; // the player steps off: 1
    processTiles();
    EXPECT_EQ(lastConveyorCount, 1);
    EXPECT_EQ(tileRows()[1], "6284");
}

// Targets and exits

TEST(UpdateExits, WithoutTargetsClosedExitsOpenInTheFirstPass) {
    loadGrid({"P-x"});
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"--E"}));
    EXPECT_EQ(exitsOpen, 1);
}

TEST(UpdateExits, TargetsOpenAndCloseTheExits) {
    loadGrid({"PT-x", "-T-E"});
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"-T-x", "-T-E"})); // an exit open in the pack stays open
    map.playerPos[0] = 1;                          // players do not cover targets
    map.cells[5] |= kBox;
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"-T-x", "-*-E"}));
    EXPECT_EQ(exitsOpen, 0);
    map.cells[1] |= kBox;
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"-*-E", "-*-E"}));
    EXPECT_EQ(exitsOpen, 1);
    map.cells[7] |= kBeamH; // an open exit under a beam is not closed
    map.cells[5] &= ~kBox;
    processTiles();
    EXPECT_EQ(tileRows(), Grid({"-*-x", "-T-E"}));
    EXPECT_EQ(map.cells[7], OpenExit | kBeamH);
    EXPECT_EQ(exitsOpen, 0);
}

} // namespace
