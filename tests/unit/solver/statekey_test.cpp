#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "board/pack.h"
#include "host/keys.h"
#include "rules/start.h"
#include "solver/mapfacts.h"
#include "solver/statekey.h"
#include "support/game.h"

namespace {

// What the rules read of a record: everything but the move and undo counters.
bool sameForTheRules(MapState a, MapState b) {
    a.moveCount = b.moveCount = 0;
    a.undoCount = b.undoCount = 0;
    return std::memcmp(&a, &b, sizeof(MapState)) == 0;
}

// Plays random turns on each built-in map (the maps use every kind of tile) and checks
// that every state met packs into the key and comes back whole.
TEST(StateKey, EveryStateOfTheBuiltInMapsComesBackWhole) {
    selectBuiltinPack();
    getGamefile_Info();
    std::mt19937 random(12);
    const char moves[] = "RLUD.rgyb";
    for (int number = 1; number <= map.mapCount; ++number) {
        MapState start = map, undo{};
        RuleState startRules{};
        ASSERT_EQ(startMap(start, undo, startRules, currentPack(), number), 0);
        MapFacts facts = analyseMap(start);
        KeyLayout layout(start, facts);
        // A few bits a changing cell, none for the others.
        EXPECT_LT(layout.bytes(), std::size_t(facts.cellCount) / 2) << "map " << number;
        std::vector<std::uint8_t> key(layout.bytes());
        for (int game = 0; game < 20; ++game) {
            MapState board = start;
            RuleState rules = startRules;
            for (int turn = 0; turn < 300; ++turn) {
                ASSERT_TRUE(layout.encode(board, rules, key.data()))
                    << "map " << number << " turn " << turn;
                MapState back = start;
                RuleState backRules{};
                layout.decode(key.data(), back, backRules);
                ASSERT_TRUE(sameForTheRules(back, board)) << "map " << number;
                EXPECT_EQ(backRules.lastLaserCount, rules.lastLaserCount);
                EXPECT_EQ(backRules.lastConveyorCount, rules.lastConveyorCount);
                EXPECT_EQ(backRules.exitsOpen, rules.exitsOpen);
                std::uint16_t code = KeyNone;
                keyFromMoveChar(moves[random() % (sizeof moves - 1)], code);
                MapState before = board;
                std::vector<std::uint8_t> beforeKey = key;
                if (playTurn(board, undo, rules, code, currentPack()) != kRunning) break;
                // Packing only the change gives the same key as packing everything.
                std::vector<std::uint8_t> changed(layout.bytes());
                ASSERT_TRUE(
                    layout.encodeChange(before, beforeKey.data(), board, rules, changed.data()));
                ASSERT_TRUE(layout.encode(board, rules, key.data()));
                ASSERT_EQ(changed, key) << "map " << number << " turn " << turn;
            }
        }
    }
}

class StateKeyBoard : public GameTest {};

TEST_F(StateKeyBoard, CellsThatNeverChangeAreLeftOut) {
    // Walls and the emitter never change, nor do the floors that no box can reach and
    // no beam crosses: the box's cell (no push can move it) and the three beams' cells
    // change. Beams cross the row and the column of the emitter up to the walls.
    load({"#####", "#P-o#", "#-Z-#", "#####"});
    MapFacts facts = analyseMap(board);
    KeyLayout layout(board, facts);
    EXPECT_EQ(layout.changingCells(), 4u);
    EXPECT_TRUE(facts.cells[7].beamV);  // above the emitter
    EXPECT_TRUE(facts.cells[11].beamH); // beside it
    EXPECT_TRUE(facts.cells[8].box);
    EXPECT_FALSE(facts.cells[11].box);
    EXPECT_FALSE(facts.cells[0].box); // a wall
    EXPECT_FALSE(facts.cells[6].beamH || facts.cells[6].beamV);
}

TEST_F(StateKeyBoard, BoxesReachWhatPushesAndConveyorsLeadTo) {
    // Pushed right, the box reaches the conveyor, which carries it up to the corner;
    // pushed left and then up or down, the left column. No push brings a box to the
    // middle of the top row: no player can stand beyond it.
    load({"----", "Po-8", "-###"});
    MapFacts facts = analyseMap(board);
    for (int cell : {5, 6, 7, 3, 4, 0, 8}) EXPECT_TRUE(facts.cells[std::size_t(cell)].box) << cell;
    for (int cell : {1, 2, 9}) EXPECT_FALSE(facts.cells[std::size_t(cell)].box) << cell;
}

TEST_F(StateKeyBoard, StatesThatDifferOnlyInTheirCountersShareAKey) {
    load({"P--E"});
    MapFacts facts = analyseMap(board);
    KeyLayout layout(board, facts);
    std::vector<std::uint8_t> a(layout.bytes()), b(layout.bytes());
    ASSERT_TRUE(layout.encode(board, rules, a.data()));
    MapState counted = board;
    counted.moveCount = 7;
    counted.undoCount = 3;
    ASSERT_TRUE(layout.encode(counted, rules, b.data()));
    EXPECT_EQ(a, b);
    counted.playerPos[0] = 1;
    ASSERT_TRUE(layout.encode(counted, rules, b.data()));
    EXPECT_NE(a, b);
}

TEST_F(StateKeyBoard, AValueOutsideTheLayoutIsRefused) {
    load({"P--E#"});
    MapFacts facts = analyseMap(board);
    KeyLayout layout(board, facts);
    std::vector<std::uint8_t> key(layout.bytes()), changed(layout.bytes());
    ASSERT_TRUE(layout.encode(board, rules, key.data()));
    MapState odd = board;
    odd.cells[3] = OpenExit | kBox; // no box can ever stand on the exit
    EXPECT_FALSE(layout.encode(odd, rules, key.data()));
    EXPECT_FALSE(layout.encodeChange(board, key.data(), odd, rules, changed.data()));
    odd = board;
    odd.cells[4] = Floor; // a wall never changes
    EXPECT_FALSE(layout.encode(odd, rules, key.data()));
    EXPECT_FALSE(layout.encodeChange(board, key.data(), odd, rules, changed.data()));
}

} // namespace
