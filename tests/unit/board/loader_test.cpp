/*
 * Tests that startMap loads maps from the built-in pack and from packs built in memory, setting up
 * the board, the undo copy and the rule state. The fixture selects and scans the built-in pack
 * before each test. start passes the fixture's board, undo and rules with the current pack. The
 * tests cover positions and counters, names and sizes, and unknown or grid-less maps. They also
 * cover the slot and cell limits with the fault MapProblem reports, broken grids, and the first
 * beams.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "board/loader.h"
#include "board/pack.h"
#include "rules/start.h"
#include "support/game.h"

namespace {

// Maps started as the game starts them: loaded, then set up for play.
class LoaderTest : public GameTest {
  protected:
    void SetUp() override {
        selectBuiltinPack();
        getGamefile_Info();
    }
    int start(int number) { return startMap(board, undo, rules, currentPack(), number); }
};

TEST_F(LoaderTest, LoadsMapOneOfTheBuiltinPack) {
    ASSERT_EQ(start(1), kLoadOk);
    EXPECT_EQ(board.width, 13);
    EXPECT_EQ(board.height, 11);
    EXPECT_EQ(board.playerCount, 1);
    // Cells are numbered row by row: 119 = 9 × 13 + 2, which is row 9, column 2 of the 13-wide
    // map.
    EXPECT_EQ(board.playerPos[0], 119);
    EXPECT_EQ(board.playerPos[1], -1);
    EXPECT_EQ(board.diamondsLeft, 4);
    EXPECT_EQ(board.keysLeft, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(board.laserSwitchPos[0], -1);
    EXPECT_EQ(board.conveyorSwitchPos[0], -1);
    EXPECT_EQ(board.targetPos[0], -1);
    EXPECT_EQ(board.activePlayer, 0);
    EXPECT_EQ(board.cells[119], Floor); // the start marker became plain floor
    EXPECT_STREQ(board.mapName, "The Begining");
    // Right after start, undo is a byte-for-byte copy of the board.
    EXPECT_EQ(0, std::memcmp(&board, &undo, sizeof board));
}

TEST_F(LoaderTest, LoadsMapThreeWithTwoPlayersAndASwitch) {
    ASSERT_EQ(start(3), kLoadOk);
    EXPECT_EQ(board.playerPos[0], 17);
    EXPECT_EQ(board.playerPos[1], 18);
    EXPECT_EQ(board.playerCount, 2);
    EXPECT_EQ(board.diamondsLeft, 3);
    EXPECT_EQ(board.conveyorSwitchPos[0], 78);
    EXPECT_EQ(board.conveyorSwitchPos[1], -1);
}

TEST_F(LoaderTest, EveryBuiltinMapLoadsWithItsNameAndSize) {
    // Row n - 1 holds map n. Names are compared byte for byte, non-ASCII bytes included.
    const struct {
        const char* name;
        int width, height;
    } table[] = {{"The Begining", 13, 11}, {"Easy up", 19, 12},
                 {"Two Men", 10, 9},       {"Giv\xB4me Access", 18, 14},
                 {"Hot barrier", 20, 12},  {"Plattform 1", 18, 12},
                 {"Jump", 22, 14},         {"-", 16, 12},
                 {"Laser Floor", 22, 14},  {"Back and Forth", 22, 14},
                 {"Walk", 19, 15}};
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(start(n), kLoadOk);
        EXPECT_STREQ(board.mapName, table[n - 1].name);
        EXPECT_EQ(board.width, table[n - 1].width);
        EXPECT_EQ(board.height, table[n - 1].height);
        EXPECT_EQ(board.mapNumber, n);
    }
}

TEST_F(LoaderTest, ZeroLoadsTheFirstMapChunkAndKeepsNumberZero) {
    ASSERT_EQ(start(0), kLoadOk);
    EXPECT_EQ(board.mapNumber, 0);
    EXPECT_EQ(board.width, 13);
}

TEST_F(LoaderTest, UnknownNumberFailsWithEverySlotEmpty) {
    // Map one is loaded first so the slots are filled; the failed load must clear them all.
    ASSERT_EQ(start(1), kLoadOk);
    EXPECT_EQ(start(12), kLoadNoSuchMap);
    for (auto pos : board.playerPos) EXPECT_EQ(pos, -1);
    for (auto pos : board.targetPos) EXPECT_EQ(pos, -1);
}

TEST_F(LoaderTest, ResetsTheRuleStateAndCounters) {
    // These are values a start never leaves, so each check below proves a reset.
    rules.lastLaserCount = 255;
    rules.lastConveyorCount = 3;
    rules.exitsOpen = 1;
    board.moveCount = 9;
    board.undoCount = 4;
    ASSERT_EQ(start(2), kLoadOk);
    EXPECT_EQ(rules.lastLaserCount, 0);
    EXPECT_EQ(rules.lastConveyorCount, 0);
    EXPECT_EQ(rules.exitsOpen, 0);
    EXPECT_EQ(board.moveCount, 0);
    EXPECT_EQ(board.undoCount, 0);
}

TEST_F(LoaderTest, ItemsUnderAStartMarkerOrABoxAreNotCountedNorRegistered) {
    // Six cells wide, so cell 6 is the first of the second row.
    Grid rows = {"PDrTLS", "*-----"};
    Bytes pack = PackBuilder().map(1, "m", rows).end().bytes;
    // The pack ends with the 3-byte end chunk, and the 12 cell bytes lie just before it, so this
    // index is cell 0.
    pack[pack.size() - 3 - 12] = 0xE4; // the first cell: a player starting on a diamond
    usePackBytes(pack);
    ASSERT_EQ(start(1), kLoadOk);
    EXPECT_EQ(board.cells[0], Diamond);
    EXPECT_EQ(board.playerPos[0], 0);
    // Only the diamond at cell 1 counts, not the one under the player.
    EXPECT_EQ(board.diamondsLeft, 1);
    EXPECT_EQ(board.keysLeft[Red], 1);
    EXPECT_EQ(board.targetPos[0], 3); // the target at 6 carries a box: not registered
    EXPECT_EQ(board.targetPos[1], -1);
    EXPECT_EQ(board.laserSwitchPos[0], 4);
    EXPECT_EQ(board.conveyorSwitchPos[0], 5);
    EXPECT_EQ(board.cells[6], 0x31);
}

TEST_F(LoaderTest, PlayersAreAssignedInReadingOrder) {
    // Four cells wide, so the second row's players sit at 4 and 7.
    load({"-P-P", "P--P"});
    EXPECT_EQ(board.playerCount, 4);
    EXPECT_EQ(board.playerPos, (std::array<std::int16_t, 4>{1, 3, 4, 7}));
}

TEST_F(LoaderTest, NameAfterTheGridIsNotSeen) {
    ASSERT_EQ(start(1), kLoadOk);
    // The name chunk follows the grid inside map 7's chunk; mapName keeps map one's name from the
    // load before.
    Bytes late = PackBuilder().chunk(kChunkGrid, gridPayload({"P-"})).name("late").bytes;
    Bytes pack = PackBuilder().mapChunk(7, late).end().bytes;
    usePackBytes(pack);
    ASSERT_EQ(start(7), kLoadOk);
    EXPECT_STREQ(board.mapName, "The Begining");
}

TEST_F(LoaderTest, MapWithoutGridWalksOnToTheEndChunk) {
    // Map 4 holds only its number and a name chunk (type, two-byte length 2, 'n', 0), with no
    // grid.
    Bytes pack = PackBuilder()
                     .chunk(kChunkMap, {4, kChunkName, 0, 2, 'n', 0})
                     .map(5, "five", {"P"})
                     .end()
                     .bytes;
    usePackBytes(pack);
    // The walk runs through map 5 whole (skipping it) and meets the end chunk.
    EXPECT_EQ(start(4), kLoadNoGrid);
    // mapNumber is set even though the map fails.
    EXPECT_EQ(board.mapNumber, 4);
    MapProblem why;
    EXPECT_EQ(loadMap(board, currentPack(), 6, &why), kLoadNoSuchMap);
    EXPECT_EQ(why.kind, MapProblem::kNotFound);
    loadMap(board, currentPack(), 4, &why);
    EXPECT_EQ(why.kind, MapProblem::kNoGrid);
    EXPECT_EQ(start(5), kLoadOk);
}

// Maps the record cannot hold are refused with -2 instead of being written past its
// fields: every one of these would overrun a slot list or the cells. why names the first
// fault as the grid check gives it, with the cell that breaks the limit.
TEST_F(LoaderTest, RefusesMapsBeyondTheRecordsLimits) {
    // With the player at cell 0, the 51st target lies at cell 51. The cell cases use 3 rows of 201
    // (603 cells) and 3 rows of 200 (600 cells).
    std::string targets50(50, 'T'), targets51(51, 'T');
    // cell is where a limit breaks, or -1 for faults of the whole grid. Five players fail at cell
    // 4, the fifth P.
    const struct {
        const char* what;
        Grid rows;
        bool loads;
        GridFault fault;
        int cell;
    } cases[] = {
        {"five players", {"PPPPP"}, false, GridFault::TooManyPlayers, 4},
        {"four players", {"PPPP"}, true, {}, -1},
        {"no player", {"---"}, false, GridFault::NoPlayer, -1},
        {"five laser switches", {"PLLLLL"}, false, GridFault::TooManyLaserSwitches, 5},
        {"five conveyor switches", {"PSSSSS"}, false, GridFault::TooManyConveyorSwitches, 5},
        {"four of each switch", {"PLLLLSSSS"}, true, {}, -1},
        {"51 targets", {"P" + targets51}, false, GridFault::TooManyTargets, 51},
        {"50 targets", {"P" + targets50}, true, {}, -1},
        {"603 cells", Grid(3, "P" + std::string(200, '-')), false, GridFault::TooManyCells, -1},
        {"600 cells", Grid(3, "P" + std::string(199, '-')), true, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes pack = PackBuilder().map(1, "m", c.rows).end().bytes;
        usePackBytes(pack);
        // A refused grid gives start the same result as a missing one; only loadMap's MapProblem
        // tells them apart.
        EXPECT_EQ(start(1), c.loads ? kLoadOk : kLoadNoGrid);
        MapProblem why;
        loadMap(board, currentPack(), 1, &why);
        EXPECT_EQ(why.kind, c.loads ? MapProblem::kMapOk : MapProblem::kBadGrid);
        if (c.loads) continue;
        EXPECT_EQ(why.fault, c.fault);
        EXPECT_EQ(why.cell, c.cell);
        // The grid refused is the map's own, inside the pack's bytes.
        EXPECT_EQ(why.grid.type, kChunkGrid);
        // data and dataSize are the current pack's bytes.
        EXPECT_GE(why.grid.payload, data);
        EXPECT_LE(why.grid.payload + why.grid.length, data + dataSize);
    }
}

TEST_F(LoaderTest, RefusesGridsThatAreShortOrTooLargeOrHoldNoTile) {
    // 25 × 25 = 625, past the 603 already refused above.
    Bytes big = {25, 25}; // 625 cells
    big.resize(2 + 625, 0xE1);
    Bytes shortGrid = {4, 4, 0xE1, 1, 1}; // 16 cells promised, 3 given
    Bytes code30 = {2, 1, 0xE1, 30};
    Bytes code31 = {2, 1, 0xFF, 1}; // start marker on code 31
    // Width 0 gives no cells, whatever the height.
    Bytes empty = {0, 5};
    // A lone byte cannot give both dimensions.
    Bytes noSize = {3};
    const struct {
        const char* what;
        Bytes grid;
        GridFault fault;
        int cell;
    } cases[] = {
        {"625 cells", big, GridFault::TooManyCells, -1}, {"short", shortGrid, GridFault::Short, -1},
        {"code 30", code30, GridFault::NoTile, 1},       {"code 31", code31, GridFault::NoTile, 0},
        {"no cells", empty, GridFault::NoCells, -1},     {"no size", noSize, GridFault::Short, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The map chunk holds just this grid chunk, without a name.
        Bytes pack =
            PackBuilder().mapChunk(1, PackBuilder().chunk(kChunkGrid, c.grid).bytes).end().bytes;
        usePackBytes(pack);
        EXPECT_EQ(start(1), kLoadNoGrid);
        MapProblem why;
        loadMap(board, currentPack(), 1, &why);
        EXPECT_EQ(why.kind, MapProblem::kBadGrid);
        EXPECT_EQ(why.fault, c.fault);
        EXPECT_EQ(why.cell, c.cell);
        // why.grid.length is the whole grid payload, the two size bytes included.
        EXPECT_EQ(why.grid.length, c.grid.size());
    }
}

TEST_F(LoaderTest, CastsTheFirstBeams) {
    load({"P-Z-#-"});
    // The cells the beam reaches print as '?', and cell 1 is floor with kBeamH; past '#', cell 5
    // stays '-'.
    EXPECT_EQ(boardRows(board), Grid({"??Z?#-"}));
    EXPECT_EQ(board.cells[1], Floor | kBeamH);
    // Undo holds the beams too.
    EXPECT_EQ(0, std::memcmp(&board, &undo, sizeof board));
}

} // namespace
