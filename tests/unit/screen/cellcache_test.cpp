/*
 * Checks the cell picture cache against pictures composed directly. Each cached answer must equal
 * composeCell's result, and the cache must never hold more than kCellCacheSlots entries. A full
 * cache must give up the entry used longest ago while reusing that entry's storage, and drawMap
 * must still show the right picture for a board with more distinct cells than slots. The fixture
 * composes reference pictures and reads a cell's pixels back from the screen through ScreenTest's
 * at().
 */
#include <gtest/gtest.h>

#include <string>

#include "board/mapstate.h"
#include "host/settings.h"
#include "hostlib.h"
#include "screen/board_view.h"
#include "screen/cellcache.h"
#include "support/screentest.h"

namespace {

class CellCache : public ScreenTest {
  protected:
    // Builds the reference picture with composeCell directly, never touching the cache, so
    // comparing it with cellPicture checks the cache and not composeCell itself.
    static Image composed(std::uint8_t cell, int overlay) {
        Image picture;
        composeCell(cell, overlay, picture);
        return picture;
    }

    // The 24 x 24 pixels on the screen at the cell with index index of map.
    static Image onScreen(int index) {
        // Cells run row by row across map.width. With width 24, index 30 lies at column 6 and row
        // 1, so its pixels start at board.x + 144 and board.y + 24.
        BoardRect board = boardRect();
        Image cell{};
        for (int r = 0; r < kImageSide; ++r)
            for (int c = 0; c < kImageSide; ++c)
                cell[r * kImageSide + c] =
                    std::uint8_t(at(board.x + kImageSide * (index % map.width) + c,
                                    board.y + kImageSide * (index / map.width) + r));
        return cell;
    }
};

constexpr int kKeys = 256 * kOverlayCount; // every cell byte with every overlay

TEST_F(CellCache, EveryPictureIsTheComposedOneThoughFarMoreAreAskedForThanFit) {
    for (int background : {1, 0}) {
        settings.backgroundIndex = std::uint8_t(background);
        // Twice over every key, in two orders, so that pictures are evicted and composed
        // again; 97 is prime to the number of keys.
        for (int step : {1, 97}) {
            for (int n = 0; n < kKeys; ++n) {
                // With step 1 the keys come in order. With step 97 the products modulo kKeys are
                // still all different, so the second pass visits each key once but in a scattered
                // order.
                int key = n * step % kKeys;
                // The low 8 bits pick the cell byte and the rest picks the overlay. For example,
                // key 0x2A5 gives cell 0xA5 with overlay 2.
                std::uint8_t cell = std::uint8_t(key & 0xFF);
                int overlay = key >> 8;
                ASSERT_EQ(cellPicture(cell, overlay), composed(cell, overlay))
                    << "background " << background << ", cell " << int(cell) << ", overlay "
                    << overlay;
                ASSERT_LE(cachedCellCount(), kCellCacheSlots);
            }
        }
        // Many more keys are asked for than there are slots, so the cache ends each background's
        // run completely full.
        EXPECT_EQ(cachedCellCount(), kCellCacheSlots);
    }
}

TEST_F(CellCache, APictureKeepsItsPlaceWhileUsedAndTheOneUsedLongestAgoMakesRoom) {
    const Image* wall = &cellPicture(Wall, kNoPlayer);
    const Image* floor = &cellPicture(Floor, kNoPlayer);
    // These keys use a player overlay, so they cannot match Wall or Floor with kNoPlayer. They
    // fill every slot left, with the wall entry older than the floor entry.
    for (int k = 0; k < kCellCacheSlots - 2; ++k)
        cellPicture(std::uint8_t(k), playerOverlay(0, true));
    ASSERT_EQ(cachedCellCount(), kCellCacheSlots);
    // Looking up the wall again also makes it the most recently used, which leaves the floor as
    // the oldest entry.
    EXPECT_EQ(&cellPicture(Wall, kNoPlayer), wall); // found, not composed again
    cellPicture(Target, playerOverlay(1, false));   // a new one takes the floor's slot
    EXPECT_EQ(&cellPicture(Wall, kNoPlayer), wall);
    // The same address now holds the new key's picture, so a freed slot is reused in place rather
    // than reallocated.
    EXPECT_EQ(&cellPicture(Target, playerOverlay(1, false)), floor);
    EXPECT_EQ(*floor, composed(Target, playerOverlay(1, false)));
}

TEST_F(CellCache, ABoardWithMoreDifferentCellsThanTheCacheHoldsIsDrawnRight) {
    // The grid is loaded only to place the player at the last cell of row 2. Width and height are
    // then widened to 24 x 12, giving 288 cells.
    Grid rows(3, std::string(24, '-'));
    rows[2][23] = 'P';
    loadGrid(rows);
    map.width = 24;
    map.height = 12;
    int cells = map.width * map.height;
    auto expectEveryCellComposed = [&](const char* when) {
        for (int index = 0; index < cells; ++index) {
            int overlay = index == map.playerPos[0] ? playerOverlay(0, true) : kNoPlayer;
            ASSERT_EQ(onScreen(index), composed(map.cells[index], overlay))
                << when << ", cell " << index;
        }
    };
    // The cell bytes wrap after 255, so cells 256 to 287 repeat bytes 0 to 31. Even so, 256
    // distinct bytes are asked for in one drawing.
    for (int index = 0; index < cells; ++index) map.cells[index] = std::uint8_t(index);
    drawMap(1);
    expectEveryCellComposed("repainted");
    EXPECT_EQ(cachedCellCount(), kCellCacheSlots);
    for (int index = 0; index < cells; ++index)
        map.cells[index] = std::uint8_t(index * 7 + 3); // every byte changes
    // Moving the player also changes which cell gets the player overlay in the redraw.
    map.playerPos[0] = 100;
    drawMap(0);
    expectEveryCellComposed("redrawn");
}

} // namespace
