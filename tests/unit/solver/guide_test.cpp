// The guide of the search for any solution: which targets boxes are best pushed onto
// first, so that a box pushed in early does not bar the way to the targets behind it.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/cells.h"
#include "solver/guesses.h"
#include "solver/mapfacts.h"
#include "support/game.h"

namespace {

// Three targets at the end of a dead end along the top row, boxes to fill them below.
const Grid kNook = {"TTT----", "###-o--", "--o-o--", "P-----x"};
constexpr int kDeep = 0, kMiddle = 1, kWayIn = 2, kBoxCell = 11;

class FillOrder : public GameTest {
  protected:
    void SetUp() override {
        load(kNook);
        facts = analyseMap(board);
    }
    std::size_t target(int cell) const {
        auto at = std::find(facts.targets.begin(), facts.targets.end(), cell);
        EXPECT_NE(at, facts.targets.end());
        return std::size_t(at - facts.targets.begin());
    }
    // Only the target at cell holds its box for good.
    std::vector<char> keeping(int cell) const {
        std::vector<char> kept(facts.targets.size(), 0);
        kept[target(cell)] = 1;
        return kept;
    }
    MapFacts facts;
};

TEST_F(FillOrder, TheDeepestTargetOfADeadEndComesFirst) {
    ASSERT_EQ(facts.fillStage.size(), 3u);
    EXPECT_LT(facts.fillStage[target(kDeep)], facts.fillStage[target(kMiddle)]);
    EXPECT_LT(facts.fillStage[target(kMiddle)], facts.fillStage[target(kWayIn)]);
}

TEST_F(FillOrder, ABoxAtTheWayInLeavesTheTargetsBehindItEmpty) {
    EXPECT_FALSE(targetsStillFillable(board, facts, keeping(kWayIn)));
    EXPECT_TRUE(targetsStillFillable(board, facts, keeping(kDeep)));
    EXPECT_TRUE(targetsStillFillable(board, facts, std::vector<char>(facts.targets.size(), 0)));
}

TEST_F(FillOrder, TheGuidePrefersTheDeepestTarget) {
    Estimate guess(board, facts, Estimate::Guide::Holes);
    auto withBoxOn = [&](int cell) {
        MapState moved = board;
        moved.cells[std::size_t(kBoxCell)] &= std::uint8_t(~kBox);
        moved.cells[std::size_t(cell)] |= kBox;
        return guess(moved);
    };
    EXPECT_LT(withBoxOn(kDeep), withBoxOn(kWayIn));
    EXPECT_LT(withBoxOn(kDeep), guess(board));
}

// Each box goes to a target of its own: of two boxes by the left target, one still has
// the way to the right one before it. Both boards are 5 moves from the nearest targets.
TEST(Guide, CountsEveryBoxToATargetOfItsOwn) {
    TestGame near, apart;
    near.load({"T-oo---T", "P------x"});
    apart.load({"T--o-o-T", "P------x"});
    MapFacts nearFacts = analyseMap(near.board), apartFacts = analyseMap(apart.board);
    Estimate nearGuess(near.board, nearFacts, Estimate::Guide::Holes);
    Estimate apartGuess(apart.board, apartFacts, Estimate::Guide::Holes);
    EXPECT_GT(nearGuess(near.board), apartGuess(apart.board));
}

// The relay guide: a player who leaves on the box that another player needs is worse off
// than both still waiting with the box at hand, where the exits guide, which counts the
// player gone, prefers the first.
TEST(Guide, RelayKeepsTheBoxThatAnotherPlayerNeeds) {
    TestGame game;
    // The second player's only way leads over the hole below the box.
    game.load({"-----", "P-o-E", "##.##", "##P##"});
    MapFacts facts = analyseMap(game.board);
    MapState spent = game.board; // the first player gone, the box spent elsewhere
    const int box = 7, second = 17;
    spent.playerPos[0] = -1;
    spent.activePlayer = 1;
    spent.cells[std::size_t(box)] &= std::uint8_t(~kBox);
    ASSERT_EQ(spent.playerPos[1], second);
    Estimate relay(game.board, facts, Estimate::Guide::Relay);
    Estimate exits(game.board, facts, Estimate::Guide::Exits);
    EXPECT_GT(relay(spent), relay(game.board));
    EXPECT_LT(exits(spent), exits(game.board));
}

} // namespace
