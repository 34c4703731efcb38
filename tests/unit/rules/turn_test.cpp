#include <cstring>
#include <gtest/gtest.h>

#include "board/gridchars.h"
#include "support/game.h"

namespace {

bool sameRecord(const MapState& a, const MapState& b) {
    return std::memcmp(&a, &b, sizeof(MapState)) == 0;
}

class Turn : public GameTest {
  protected:
    // Loads rows, then plays moves.
    void run(const Grid& rows, const std::string& moves) {
        load(rows);
        play(moves);
    }
};

// A board, a move string, and what a player sees afterwards: the tiles and boxes, the
// red player's cell (-1: gone) and the outcome.
struct Case {
    const char* what;
    Grid rows;
    const char* moves;
    Grid after;
    int player;
    int outcome;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class TurnCases : public Turn, public ::testing::WithParamInterface<Case> {};

TEST_P(TurnCases, EndAsExpected) {
    const Case& c = GetParam();
    run(c.rows, c.moves);
    EXPECT_EQ(tileRows(board), c.after);
    EXPECT_EQ(board.playerPos[0], c.player);
    EXPECT_EQ(outcome, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    StepsAndPushes, TurnCases,
    ::testing::Values(
        Case{"a step", {"P--"}, "R", {"---"}, 1, 0},
        Case{"four directions", {"P-", "--"}, "RDLU", {"--", "--"}, 0, 0},
        Case{"a push", {"Po-"}, "R", {"--o"}, 1, 0},
        Case{"a push onto a target", {"PoT"}, "R", {"--*"}, 1, 0},
        Case{"two boxes in a row", {"Poo-"}, "R", {"-oo-"}, 0, 0},
        Case{"a push over the edge", {"-Po"}, "R", {"--o"}, 1, 0},
        Case{"a push over the top edge", {"o-", "P-"}, "U", {"o-", "--"}, 2, 0},
        Case{"into a wall", {"P#"}, "R", {"-#"}, 0, 0},
        Case{"left from column 0 stays in its row", {"--", "P-"}, "L", {"--", "--"}, 2, 0}));

INSTANTIATE_TEST_SUITE_P(
    HolesAndBeams, TurnCases,
    ::testing::Values(
        Case{"into a hole, lost at the next turn", {"P.-"}, "R.", {"-.-"}, 1, 2},
        Case{"into a hole, whatever the next key", {"P.-"}, "RR", {"-.-"}, 1, 2},
        Case{"undo cannot take back a fall", {"P.-"}, "Rz", {"-.-"}, 1, 2},
        Case{"a box pushed into a hole waits for the next pass", {"Po."}, "R", {"--O"}, 1, 0},
        Case{"a box pushed into a hole fills it", {"Po."}, "R.", {"--_"}, 1, 0},
        Case{"a filled hole carries a player", {"Po.-"}, "R.R", {"--_-"}, 2, 0},
        Case{"into a beam over floor", {"P-", "#Z"}, "R.", {"--", "#Z"}, 1, 2},
        Case{"into a beam over a hole", {"P.", "#Z"}, "R.", {"-.", "#Z"}, 1, 2},
        Case{"into a beam over an open exit", {"PE", "#Z"}, "R.", {"-E", "#Z"}, 1, 2},
        Case{"a push recasts the beams", {"Z-oP-"}, "L.", {"Zo---"}, 2, 0}));

INSTANTIATE_TEST_SUITE_P(
    CrumblingFloors, TurnCases,
    ::testing::Values(Case{"crumbling floor cracks", {"Pf-"}, "RR", {"-k-"}, 2, 0},
                      Case{"cracked floor becomes a hole", {"Pk-"}, "RR", {"-.-"}, 2, 0},
                      Case{"floor crumbles step by step", {"Pfk-"}, "RRR", {"-k.-"}, 3, 0},
                      Case{"back onto a cracked floor", {"Pf-"}, "RRLR", {"-.-"}, 2, 0},
                      Case{"undo brings the floor back", {"Pfk-"}, "RRRz", {"-kk-"}, 2, 0},
                      Case{"undo twice is undo once", {"Pfk-"}, "RRRzz", {"-kk-"}, 2, 0}));

INSTANTIATE_TEST_SUITE_P(
    Conveyors, TurnCases,
    ::testing::Values(
        Case{"a step onto a conveyor is one cell", {"P66-"}, "R", {"-66-"}, 1, 0},
        Case{"idle ticks carry the player on", {"P66-"}, "R..", {"-66-"}, 3, 0},
        Case{"keys are ignored while carried", {"P66--"}, "RLL", {"-66--"}, 3, 0},
        Case{"a conveyor leading back to the mover", {"P4-"}, "R", {"-4-"}, 0, 0},
        Case{"a conveyor into a wall", {"P6#"}, "R", {"-6#"}, 0, 0},
        Case{"a conveyor onto a box with floor beyond", {"P6o-"}, "R", {"-6o-"}, 1, 0},
        Case{"the carry pushes that box", {"P6o-"}, "R.", {"-6-o"}, 2, 0},
        Case{"a conveyor delivers into a hole", {"P6.-"}, "R..", {"-6.-"}, 2, 2},
        Case{"a conveyor delivers onto an exit", {"P6E"}, "R..", {"-6E"}, -1, 1},
        Case{"a box rides a conveyor into a hole", {"Po6.-"}, "R..", {"--6_-"}, 1, 0}));

INSTANTIATE_TEST_SUITE_P(
    ItemsDoorsAndExits, TurnCases,
    ::testing::Values(Case{"a diamond is picked up at the next turn", {"PD-"}, "R.", {"---"}, 1, 0},
                      Case{"a key opens its doors a turn later", {"PrQ-"}, "R.RR", {"----"}, 3, 0},
                      Case{"a door stays shut before", {"PrQ-"}, "RR", {"--Q-"}, 1, 0},
                      Case{"the last player leaves, no diamond left", {"PE"}, "R.", {"-E"}, -1, 1},
                      Case{"the last player leaves, a diamond left", {"PED"}, "R.", {"-ED"}, -1, 2},
                      Case{"diamond first, then the exit", {"PDE"}, "RR.", {"--E"}, -1, 1},
                      Case{"a closed exit opens when every target is covered",
                           {"PoT", "--x"},
                           "RDR.",
                           {"--*", "--E"},
                           -1,
                           1},
                      Case{"a player does not cover a target", {"PT-x"}, "RRR", {"-T-x"}, 2, 0}));

INSTANTIATE_TEST_SUITE_P(
    OtherKeys, TurnCases,
    ::testing::Values(Case{"HOME abandons", {"P-"}, "h", {"--"}, 0, 2},
                      Case{"OK restarts", {"Pf-"}, "RRo", {"-f-"}, 0, 0},
                      Case{"digit keys move nothing", {"P-"}, "05.", {"--"}, 0, 0}));

// Pushing onto each kind of tile: the box arrives with the tile's other bits kept, or
// the step is refused and nothing moves. (Doors and closed exits on a board without keys
// or targets open in the first pass, so they are left to the move check's tests.)
struct PushCase {
    char tile;
    bool pushed;
};

void PrintTo(const PushCase& c, std::ostream* os) {
    *os << "onto '" << c.tile << "'";
}

class TurnPushes : public Turn, public ::testing::WithParamInterface<PushCase> {};

TEST_P(TurnPushes, OntoEachKindOfTile) {
    const PushCase& c = GetParam();
    std::uint8_t tile = 0;
    ASSERT_TRUE(cellFromChar(c.tile, tile));
    run({std::string("Po") + c.tile}, "R");
    if (c.pushed) {
        EXPECT_EQ(board.playerPos[0], 1);
        EXPECT_EQ(board.cells[1], Floor);
        EXPECT_EQ(board.cells[2], tile | kBox);
        EXPECT_EQ(board.moveCount, 1);
    } else {
        EXPECT_EQ(board.playerPos[0], 0);
        EXPECT_EQ(board.cells[1], Floor | kBox);
        EXPECT_EQ(board.moveCount, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTile, TurnPushes,
                         ::testing::Values(PushCase{'-', true}, PushCase{'.', true},
                                           PushCase{'_', true}, PushCase{'f', true},
                                           PushCase{'k', true}, PushCase{'L', true},
                                           PushCase{'S', true}, PushCase{'T', true},
                                           PushCase{'E', false}, PushCase{'D', false},
                                           PushCase{'r', false}, PushCase{'=', false},
                                           PushCase{'Z', false}, PushCase{'#', false}));

TEST_F(Turn, ABlockedStepChangesNothing) {
    run({"P-#"}, "R");
    MapState before = board, snapshot = undo;
    play("R");
    EXPECT_TRUE(sameRecord(board, before));
    EXPECT_TRUE(sameRecord(undo, snapshot));
    EXPECT_EQ(board.moveCount, 1);
}

TEST_F(Turn, AStepTakesTheUndoCopyAfterTheTileEffect) {
    run({"PDf-"}, "R");
    play("R"); // picks the diamond up, then steps on
    EXPECT_EQ(undo.diamondsLeft, 0);
    EXPECT_EQ(undo.playerPos[0], 1);
    EXPECT_EQ(undo.cells[1], Floor);
    EXPECT_EQ(undo.moveCount, 1);
    EXPECT_EQ(board.moveCount, 2);
}

TEST_F(Turn, HelpTwiceRestoresTheSameCopyAndCountsOneUndo) {
    run({"Po--"}, "RR");
    play("z");
    MapState once = board;
    EXPECT_EQ(board.playerPos[0], 1);
    EXPECT_EQ(board.cells[2], Floor | kBox);
    EXPECT_EQ(board.moveCount, 1);
    EXPECT_EQ(board.undoCount, 1);
    play("z");
    EXPECT_TRUE(sameRecord(board, once));
}

TEST_F(Turn, HelpRightAfterLoadingRestoresTheLoadedMap) {
    run({"Po-"}, "z");
    EXPECT_EQ(tileRows(board), Grid({"-o-"}));
    EXPECT_EQ(board.undoCount, 1);
    play("o");
    EXPECT_EQ(board.undoCount, 0);
}

TEST_F(Turn, HelpOnADiamondPicksItUpBeforeRestoring) {
    run({"PD-"}, "R");
    play("z");
    EXPECT_EQ(board.playerPos[0], 0);
    EXPECT_EQ(board.cells[1], Diamond); // the copy from before the step onto it
    EXPECT_EQ(board.diamondsLeft, 1);
}

// Items the loader did not count (under a box or a start marker in the pack) must not
// wrap their counters round when picked up: that would spoil the win or keep doors shut.
TEST_F(Turn, AnUncountedItemLeavesItsCounterAtZero) {
    load({"P--", "--E"});
    board.cells[1] = Diamond | kBox;
    play("RDR."); // push the box off the diamond, pick it up, leave
    EXPECT_EQ(board.diamondsLeft, 0);
    EXPECT_EQ(outcome, 1);

    outcome = kRunning;
    load({"PQ-"});
    board.cells[0] = RedKey; // the player started on it
    play(".R");
    EXPECT_EQ(board.keysLeft[Red], 0);
    EXPECT_EQ(board.playerPos[0], 1);
}

TEST_F(Turn, AfterAnUndoOfAStepOntoAConveyorSwitchTheConveyorsTurnOnceMore) {
    run({"PS-", "6--"}, "R.");
    EXPECT_EQ(tileRows(board)[1], "4--"); // the player on the switch reversed them
    EXPECT_EQ(rules.lastConveyorCount, 1);
    play("z");
    EXPECT_EQ(tileRows(board)[1], "6--"); // the copy from before the step
    EXPECT_EQ(board.playerPos[0], 0);
    EXPECT_EQ(rules.lastConveyorCount, 1); // the rule state is not in the copy
    play(".");
    EXPECT_EQ(tileRows(board)[1], "4--"); // the pass sees 0 after 1: reversed once more
    EXPECT_EQ(rules.lastConveyorCount, 0);
}

TEST_F(Turn, ACarryOntoABoxPushesItWithoutAMoveCheckOrARecompute) {
    run({"P6o-", "###Z"}, "");
    ASSERT_EQ(board.cells[3], Floor | kBeamV);
    board.playerPos[0] = 1; // on the conveyor, the box already in front
    play(".");
    EXPECT_EQ(board.playerPos[0], 2);
    EXPECT_EQ(board.cells[2], Floor);
    EXPECT_EQ(board.cells[3], Floor | kBox | kBeamV); // no recompute for a carry's push
    EXPECT_EQ(board.moveCount, 0);

    run({"P6o#"}, "");
    board.playerPos[0] = 1;
    play(".");
    EXPECT_EQ(board.playerPos[0], 2);
    EXPECT_EQ(board.cells[3], Wall | kBox); // no move check for a carry
}

// A carry that would take the player or a box off the board, or that runs round a ring
// of conveyors for ever, is not made: the player stands as on floor and the key counts.
struct HeldCase {
    const char* what;
    Grid rows;
    int onConveyor;
    const char* moves;
    int player;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.what;
}

class TurnHeld : public Turn, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(TurnHeld, ThePlayerStaysAndTheKeyActs) {
    const HeldCase& c = GetParam();
    load(c.rows);
    board.playerPos[0] = std::int16_t(c.onConveyor);
    Bytes before(board.cells.begin(), board.cells.begin() + board.width * board.height);
    play(".");
    EXPECT_EQ(board.playerPos[0], c.onConveyor);
    EXPECT_EQ(Bytes(board.cells.begin(), board.cells.begin() + board.width * board.height), before);
    play(c.moves);
    EXPECT_EQ(board.playerPos[0], c.player);
    EXPECT_EQ(outcome, 0);
}

INSTANTIATE_TEST_SUITE_P(
    CarriesThatCannotBeMade, TurnHeld,
    ::testing::Values(HeldCase{"off the right edge", {"P-6"}, 2, "L", 1},
                      HeldCase{
                          "off the left edge, not into the row above", {"--P", "4--"}, 3, "R", 4},
                      HeldCase{"off the top edge", {"8P"}, 0, "R", 1},
                      HeldCase{"a box off the edge", {"P6o"}, 1, "L", 0},
                      HeldCase{"round a ring", {"P64-"}, 1, "L", 0},
                      HeldCase{"round a ring of four", {"P62", "-84"}, 1, "L", 0}));

TEST_F(Turn, TheLastPlayerGoneLeavesNoActivePlayer) {
    run({"PE"}, "R.");
    EXPECT_EQ(outcome, 1);
    EXPECT_EQ(board.activePlayer, kMaxPlayers);
    outcome = kRunning;
    play("Rg"); // turns with no one on the board read no player's cell
    EXPECT_EQ(board.activePlayer, kMaxPlayers);
    EXPECT_EQ(board.playerPos[0], -1);
    play("h");
    EXPECT_EQ(outcome, 2);
}

TEST_F(Turn, TheLowestNumberedPlayerLeftTakesOverAtTheExit) {
    run({"PEP-P", "P-E--"}, "gL."); // green leaves: red takes over
    EXPECT_EQ(board.activePlayer, Red);
    EXPECT_EQ(board.playerPos[Green], -1);
    play("yLDL."); // yellow leaves: red again, not blue
    EXPECT_EQ(board.activePlayer, Red);
    EXPECT_EQ(board.playerPos[Yellow], -1);
    EXPECT_EQ(board.playerPos[Blue], 5);
    EXPECT_EQ(outcome, 0);
    play("g"); // the key of a player who has left changes nothing
    EXPECT_EQ(board.activePlayer, Red);
    play("b");
    EXPECT_EQ(board.activePlayer, Blue);
}

TEST_F(Turn, ColourKeysOfAbsentPlayersChangeNothing) {
    run({"P-P"}, "");
    for (const char* keys : {"y", "b", "yb"}) {
        play(keys);
        EXPECT_EQ(board.activePlayer, Red) << keys;
    }
    play("g");
    EXPECT_EQ(board.activePlayer, Green);
    play("R"); // the green player steps
    EXPECT_EQ(board.playerPos[Green], 2) << "blocked by the edge";
    play("LLr");
    EXPECT_EQ(board.playerPos[Green], 1);
    EXPECT_EQ(board.activePlayer, Red);
}

} // namespace
