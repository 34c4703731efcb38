#include <cstring>
#include <gtest/gtest.h>

#include "board/loader.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "rules/update.h"
#include "support/packs.h"

namespace {

class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        map = MapState{};
        selectBuiltinPack();
        getGamefile_Info();
    }
};

TEST_F(LoaderTest, LoadsMapOneOfTheBuiltinPack) {
    ASSERT_EQ(loadMap(1), kLoadOk);
    EXPECT_EQ(map.width, 13);
    EXPECT_EQ(map.height, 11);
    EXPECT_EQ(map.playerCount, 1);
    EXPECT_EQ(map.playerPos[0], 119);
    EXPECT_EQ(map.playerPos[1], -1);
    EXPECT_EQ(map.diamondsLeft, 4);
    EXPECT_EQ(map.keysLeft, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(map.laserSwitchPos[0], -1);
    EXPECT_EQ(map.conveyorSwitchPos[0], -1);
    EXPECT_EQ(map.targetPos[0], -1);
    EXPECT_EQ(map.activePlayer, 0);
    EXPECT_EQ(map.cells[119], Floor); // the start marker became plain floor
    EXPECT_STREQ(map.mapName, "The Begining");
    EXPECT_EQ(0, std::memcmp(&map, &shadow, sizeof map));
}

TEST_F(LoaderTest, LoadsMapThreeWithTwoPlayersAndASwitch) {
    ASSERT_EQ(loadMap(3), kLoadOk);
    EXPECT_EQ(map.playerPos[0], 17);
    EXPECT_EQ(map.playerPos[1], 18);
    EXPECT_EQ(map.playerCount, 2);
    EXPECT_EQ(map.diamondsLeft, 3);
    EXPECT_EQ(map.conveyorSwitchPos[0], 78);
    EXPECT_EQ(map.conveyorSwitchPos[1], -1);
}

TEST_F(LoaderTest, EveryBuiltinMapLoadsWithItsNameAndSize) {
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
        ASSERT_EQ(loadMap(n), kLoadOk);
        EXPECT_STREQ(map.mapName, table[n - 1].name);
        EXPECT_EQ(map.width, table[n - 1].width);
        EXPECT_EQ(map.height, table[n - 1].height);
        EXPECT_EQ(map.mapNumber, n);
    }
}

TEST_F(LoaderTest, ZeroLoadsTheFirstMapChunkAndKeepsNumberZero) {
    ASSERT_EQ(loadMap(0), kLoadOk);
    EXPECT_EQ(map.mapNumber, 0);
    EXPECT_EQ(map.width, 13);
}

TEST_F(LoaderTest, UnknownNumberFailsWithEverySlotEmpty) {
    ASSERT_EQ(loadMap(1), kLoadOk);
    EXPECT_EQ(loadMap(12), kLoadNoSuchMap);
    for (auto pos : map.playerPos) EXPECT_EQ(pos, -1);
    for (auto pos : map.targetPos) EXPECT_EQ(pos, -1);
}

TEST_F(LoaderTest, ResetsTheRuleStateAndCounters) {
    lastLaserCount = 255;
    lastConveyorCount = 3;
    exitsOpen = 1;
    map.moveCount = 9;
    map.undoCount = 4;
    ASSERT_EQ(loadMap(2), kLoadOk);
    EXPECT_EQ(lastLaserCount, 0);
    EXPECT_EQ(lastConveyorCount, 0);
    EXPECT_EQ(exitsOpen, 0);
    EXPECT_EQ(map.moveCount, 0);
    EXPECT_EQ(map.undoCount, 0);
}

TEST_F(LoaderTest, ItemsUnderAStartMarkerOrABoxAreNotCountedNorRegistered) {
    Grid rows = {"PDrTLS", "*-----"};
    Bytes pack = PackBuilder().map(1, "m", rows).end().bytes;
    pack[pack.size() - 3 - 12] = 0xE4; // the first cell: a player starting on a diamond
    usePackBytes(pack);
    ASSERT_EQ(loadMap(1), kLoadOk);
    EXPECT_EQ(map.cells[0], Diamond);
    EXPECT_EQ(map.playerPos[0], 0);
    EXPECT_EQ(map.diamondsLeft, 1);
    EXPECT_EQ(map.keysLeft[Red], 1);
    EXPECT_EQ(map.targetPos[0], 3); // the target at 6 carries a box: not registered
    EXPECT_EQ(map.targetPos[1], -1);
    EXPECT_EQ(map.laserSwitchPos[0], 4);
    EXPECT_EQ(map.conveyorSwitchPos[0], 5);
    EXPECT_EQ(map.cells[6], 0x31);
}

TEST_F(LoaderTest, PlayersAreAssignedInReadingOrder) {
    loadGrid({"-P-P", "P--P"});
    EXPECT_EQ(map.playerCount, 4);
    EXPECT_EQ(map.playerPos, (std::array<std::int16_t, 4>{1, 3, 4, 7}));
}

TEST_F(LoaderTest, NameAfterTheGridIsNotSeen) {
    ASSERT_EQ(loadMap(1), kLoadOk);
    Bytes late = PackBuilder().chunk(kChunkGrid, gridPayload({"P-"})).name("late").bytes;
    Bytes pack = PackBuilder().mapChunk(7, late).end().bytes;
    usePackBytes(pack);
    ASSERT_EQ(loadMap(7), kLoadOk);
    EXPECT_STREQ(map.mapName, "The Begining");
}

TEST_F(LoaderTest, MapWithoutGridWalksOnToTheEndChunk) {
    Bytes pack = PackBuilder()
                     .chunk(kChunkMap, {4, kChunkName, 0, 2, 'n', 0})
                     .map(5, "five", {"P"})
                     .end()
                     .bytes;
    usePackBytes(pack);
    // The walk runs through map 5 whole (skipping it) and meets the end chunk.
    EXPECT_EQ(loadMap(4), kLoadNoGrid);
    EXPECT_EQ(map.mapNumber, 4);
    EXPECT_EQ(loadMap(5), kLoadOk);
}

// Maps the record cannot hold are refused with -2 instead of being written past its
// fields: every one of these would overrun a slot list or the cells.
TEST_F(LoaderTest, RefusesMapsBeyondTheRecordsLimits) {
    std::string targets50(50, 'T'), targets51(51, 'T');
    const struct {
        const char* what;
        Grid rows;
        bool loads;
    } cases[] = {
        {"five players", {"PPPPP"}, false},
        {"four players", {"PPPP"}, true},
        {"no player", {"---"}, false},
        {"five laser switches", {"PLLLLL"}, false},
        {"five conveyor switches", {"PSSSSS"}, false},
        {"four of each switch", {"PLLLLSSSS"}, true},
        {"51 targets", {"P" + targets51}, false},
        {"50 targets", {"P" + targets50}, true},
        {"603 cells", Grid(3, "P" + std::string(200, '-')), false},
        {"600 cells", Grid(3, "P" + std::string(199, '-')), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes pack = PackBuilder().map(1, "m", c.rows).end().bytes;
        usePackBytes(pack);
        EXPECT_EQ(loadMap(1), c.loads ? kLoadOk : kLoadNoGrid);
    }
}

TEST_F(LoaderTest, RefusesGridsThatAreShortOrTooLargeOrHoldNoTile) {
    Bytes big = {25, 25}; // 625 cells
    big.resize(2 + 625, 0xE1);
    Bytes shortGrid = {4, 4, 0xE1, 1, 1}; // 16 cells promised, 3 given
    Bytes code30 = {2, 1, 0xE1, 30};
    Bytes code31 = {2, 1, 0xFF, 1}; // start marker on code 31
    Bytes empty = {0, 5};
    for (const Bytes& grid : {big, shortGrid, code30, code31, empty}) {
        Bytes pack =
            PackBuilder().mapChunk(1, PackBuilder().chunk(kChunkGrid, grid).bytes).end().bytes;
        usePackBytes(pack);
        EXPECT_EQ(loadMap(1), kLoadNoGrid);
    }
}

TEST_F(LoaderTest, CastsTheFirstBeams) {
    loadGrid({"P-Z-#-"});
    EXPECT_EQ(boardRows(), Grid({"??Z?#-"}));
    EXPECT_EQ(map.cells[1], Floor | kBeamH);
    EXPECT_EQ(0, std::memcmp(&map, &shadow, sizeof map));
}

} // namespace
