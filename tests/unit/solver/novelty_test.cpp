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

// Two boxes, or a box and a player, seen together: a state whose facts were all seen, but
// not this pair of them, is new at the second look.
TEST_F(NoveltyTest, APairNotSeenTogetherIsOfWidthTwo) {
    load(kRoom);
    std::vector<int> cells;
    for (int cell = 0; cell < boardCells(board); ++cell) cells.push_back(cell);
    Novelty seen(boardCells(board), cells);
    auto moved = [&](int box, int player) {
        MapState next = board;
        next.cells[2] &= std::uint8_t(~kBox);
        next.cells[std::size_t(box)] |= kBox;
        next.playerPos[0] = std::int16_t(player);
        return next;
    };
    EXPECT_EQ(seen.width(board, 5), 1);
    EXPECT_EQ(seen.width(moved(3, 0), 5), 1); // the box on a new cell
    EXPECT_EQ(seen.width(moved(2, 6), 5), 1); // the player on a new cell
    EXPECT_EQ(seen.width(moved(3, 6), 5), 2); // both seen, never together
    EXPECT_EQ(seen.width(moved(3, 6), 5), 3);
    EXPECT_EQ(seen.width(moved(3, 6), 6), 1); // another guess keeps its own notes
}

} // namespace
