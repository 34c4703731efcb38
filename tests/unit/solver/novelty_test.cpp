// The notes of what a search has seen: a state counts as new while it shows a cell's byte
// or a player's cell that no state noted under the same guess showed.
#include <gtest/gtest.h>

#include "board/cells.h"
#include "solver/novelty.h"
#include "support/game.h"

namespace {

const Grid kRoom = {"P-o-E", "-----"};

class NoveltyTest : public GameTest {};

TEST_F(NoveltyTest, AStateIsNewOnlyWhileItShowsSomethingUnseen) {
    load(kRoom);
    Novelty seen(boardCells(board));
    EXPECT_TRUE(seen.note(board, 7));
    EXPECT_FALSE(seen.note(board, 7)); // the same board again
    MapState walked = board;
    walked.playerPos[0] = std::int16_t(board.playerPos[0] + board.width); // a cell not stood on
    EXPECT_TRUE(seen.note(walked, 7));
    MapState pushed = board;
    pushed.cells[2] &= std::uint8_t(~kBox);
    pushed.cells[3] |= kBox; // the box one cell on: both cells show new bytes
    EXPECT_TRUE(seen.note(pushed, 7));
    // Each fact seen already, in another state: nothing new in the combination.
    MapState both = pushed;
    both.playerPos[0] = walked.playerPos[0];
    EXPECT_FALSE(seen.note(both, 7));
    MapState gone = board;
    gone.playerPos[0] = -1; // through the exit
    EXPECT_TRUE(seen.note(gone, 7));
    EXPECT_FALSE(seen.note(gone, 7));
}

TEST_F(NoveltyTest, EachGuessKeepsItsOwnNotes) {
    load(kRoom);
    Novelty seen(boardCells(board));
    EXPECT_EQ(seen.memoryBytes(), 0u);
    EXPECT_TRUE(seen.note(board, 3));
    std::size_t one = seen.memoryBytes();
    EXPECT_GT(one, 0u);
    EXPECT_TRUE(seen.note(board, 4)); // new under another guess
    EXPECT_EQ(seen.memoryBytes(), 2 * one);
    EXPECT_FALSE(seen.note(board, 3));
}

} // namespace
