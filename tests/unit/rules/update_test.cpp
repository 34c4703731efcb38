#include <gtest/gtest.h>

#include "board/mapstate.h"
#include "rules/laser.h"
#include "rules/update.h"
#include "support/game.h"

namespace {

// The first width x height cell bytes of a board.
Bytes boardBytes(const MapState& board) {
    return Bytes(board.cells.begin(), board.cells.begin() + board.width * board.height);
}

const Grid kDark = {"----", "----", "----"};

// Doors

class UpdateDoors : public GameTest {};

TEST_F(UpdateDoors, DoorsOpenWhenNoKeyOfTheirColourIsLeft) {
    load({"P-QRGHJKBV", "---g---b--"});
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"----GH--BV", "---g---b--"}));
}

TEST_F(UpdateDoors, ADoorOpensOnceItsLastKeyIsCollected) {
    load({"P-G-g"});
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"--G-g"}));
    board.keysLeft[Green] = 0;
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"----g"}));
}

TEST_F(UpdateDoors, AnOpenedDoorwayLetsTheBeamsThrough) {
    load({"Z-G--", "#----", "P----"});
    EXPECT_EQ(beamRows(board)[0], "-h---");
    processTiles(board, rules);
    EXPECT_EQ(beamRows(board)[0], "-hhhh");
    EXPECT_EQ(rules.lastLaserCount, 0); // the forced comparison found no one on a switch
}

// Box events

class UpdateBoxes : public GameTest {};

TEST_F(UpdateBoxes, OneBoxSinksPerPassTheLowestIndexFirst) {
    load({"P-O-O"});
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"--_-O"}));
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"--_-_"}));
}

TEST_F(UpdateBoxes, ASunkBoxLetsTheBeamOnOverTheFilledHole) {
    load({"Z-O-", "#---", "P---"});
    EXPECT_EQ(beamRows(board)[0], "-h--");
    processTiles(board, rules);
    EXPECT_EQ(board.cells[2], FilledHole | kBeamH);
    EXPECT_EQ(beamRows(board)[0], "-hhh");
}

TEST_F(UpdateBoxes, ABoxOnAHoleUnderAVerticalBeamSinksAndTheBeamStays) {
    load({"#Z", "PO"});
    board.cells[3] = Hole | kBox | kBeamV; // arrived without a recompute
    processTiles(board, rules);
    EXPECT_EQ(board.cells[3], FilledHole | kBeamV);
}

class UpdateNoEvent : public GameTest, public ::testing::WithParamInterface<std::uint8_t> {};

// A box under a beam that no clearing has taken off is no event; after a clearing it is.
TEST_P(UpdateNoEvent, UntilTheBeamsAreCleared) {
    load({"P-O-"});
    board.cells[2] = GetParam();
    processTiles(board, rules);
    EXPECT_EQ(board.cells[2], GetParam());
    Laserbeam(board, kBeamsRecompute);
    processTiles(board, rules);
    EXPECT_EQ(board.cells[2] & kBox, 0) << "the box sank or rode on";
}

INSTANTIATE_TEST_SUITE_P(BoxesUnderBeams, UpdateNoEvent,
                         ::testing::Values(Hole | kBox | kBeamH, Hole | kBox | kBeams,
                                           ConveyorRight | kBox | kBeamH,
                                           ConveyorRight | kBox | kBeamV));

TEST_F(UpdateBoxes, ABoxRidesUpIntoAHoleAndSinksWithoutARecompute) {
    load({"P-.", "--8"});
    board.cells[5] = ConveyorUp | kBox;
    board.cells[1] |= kBeamH; // a stale flag that a recompute would clear
    processTiles(board, rules);
    EXPECT_EQ(board.cells[5], ConveyorUp);
    EXPECT_EQ(board.cells[2], FilledHole);
    EXPECT_EQ(board.cells[1], Floor | kBeamH);
}

TEST_F(UpdateBoxes, ABoxRidingIntoABeamStopsIt) {
    load({"Z---", "#-8-", "P---"});
    EXPECT_EQ(beamRows(board)[0], "-hhh");
    board.cells[6] = ConveyorUp | kBox;
    processTiles(board, rules);
    EXPECT_EQ(board.cells[6], ConveyorUp);
    EXPECT_EQ(board.cells[2], Floor | kBox);
    EXPECT_EQ(beamRows(board)[0], "-h--");
}

TEST_F(UpdateBoxes, OneBoxRidesPerPassTheLowestIndexFirst) {
    load({"P6-6-"});
    board.cells[1] |= kBox;
    board.cells[3] |= kBox;
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"-6o?-"}));
    EXPECT_EQ(board.cells[3], ConveyorRight | kBox);
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"-6o6o"}));
}

TEST_F(UpdateBoxes, ABoxRidingOntoABoxLeavesOneBox) {
    load({"P6o-"});
    board.cells[1] |= kBox;
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"-6o-"}));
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

class UpdateEdge : public GameTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(UpdateEdge, TheBoxStaysAndTheNextEventRuns) {
    const EdgeCase& c = GetParam();
    load(c.rows);
    board.cells[c.conveyor] |= kBox;
    Bytes expected = boardBytes(board);
    expected[4] = FilledHole;
    processTiles(board, rules);
    EXPECT_EQ(boardBytes(board), expected);
}

INSTANTIATE_TEST_SUITE_P(
    ConveyorsPointingOutward, UpdateEdge,
    ::testing::Values(EdgeCase{"right at the last column", {"P-6", "-O-"}, 2},
                      EdgeCase{"left at column 0, not onto the row above", {"P--", "4O-"}, 3},
                      EdgeCase{"up from row 0", {"P8-", "-O-"}, 1},
                      EdgeCase{"down from the last row", {"P--", "2O-"}, 3}));

// Laser switches

class UpdateLaserSwitches : public GameTest {};

TEST_F(UpdateLaserSwitches, AnOddCountTurnsTheBeamsOffAnEvenCountOn) {
    load({"PL-L", "----", "#--Z"});
    EXPECT_EQ(beamRows(board), Grid({"---v", "---v", "-hh-"}));
    board.playerPos[0] = 1; // a player steps onto a switch
    processTiles(board, rules);
    EXPECT_EQ(rules.lastLaserCount, 1);
    EXPECT_EQ(beamRows(board), kDark);
    board.cells[3] |= kBox; // a box onto the second switch
    processTiles(board, rules);
    EXPECT_EQ(rules.lastLaserCount, 2);
    EXPECT_EQ(beamRows(board), Grid({"----", "---v", "-hh-"})); // the box stops the north beam
    board.playerPos[0] = 0;                                  // the player leaves
    processTiles(board, rules);
    EXPECT_EQ(rules.lastLaserCount, 1);
    EXPECT_EQ(beamRows(board), kDark);
    processTiles(board, rules); // no change, nothing happens
    EXPECT_EQ(beamRows(board), kDark);
}

// Conveyor switches

class UpdateConveyorSwitches : public GameTest {};

TEST_F(UpdateConveyorSwitches, EveryChangeOfTheCountReversesEveryConveyor) {
    load({"PS-S", "6284"});
    board.playerPos[0] = 1;
    board.cells[3] |= kBox;
    board.cells[4] |= kBeamH; // flags stay when a conveyor turns round
    processTiles(board, rules);
    EXPECT_EQ(rules.lastConveyorCount, 2);
    EXPECT_EQ(tileRows(board)[1], "4826");
    EXPECT_EQ(board.cells[4], ConveyorLeft | kBeamH);
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board)[1], "4826");
    board.playerPos[0] = 0; // the player steps off: 1
    processTiles(board, rules);
    EXPECT_EQ(rules.lastConveyorCount, 1);
    EXPECT_EQ(tileRows(board)[1], "6284");
}

// Targets and exits

class UpdateExits : public GameTest {};

TEST_F(UpdateExits, WithoutTargetsClosedExitsOpenInTheFirstPass) {
    load({"P-x"});
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"--E"}));
    EXPECT_EQ(rules.exitsOpen, 1);
}

TEST_F(UpdateExits, TargetsOpenAndCloseTheExits) {
    load({"PT-x", "-T-E"});
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"-T-x", "-T-E"})); // an exit open in the pack stays open
    board.playerPos[0] = 1;                          // players do not cover targets
    board.cells[5] |= kBox;
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"-T-x", "-*-E"}));
    EXPECT_EQ(rules.exitsOpen, 0);
    board.cells[1] |= kBox;
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"-*-E", "-*-E"}));
    EXPECT_EQ(rules.exitsOpen, 1);
    board.cells[7] |= kBeamH; // an open exit under a beam is not closed
    board.cells[5] &= ~kBox;
    processTiles(board, rules);
    EXPECT_EQ(tileRows(board), Grid({"-*-x", "-T-E"}));
    EXPECT_EQ(board.cells[7], OpenExit | kBeamH);
    EXPECT_EQ(rules.exitsOpen, 0);
}

} // namespace
