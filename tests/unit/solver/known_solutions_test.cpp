// No pruning rule cuts a way that is known to solve a map: the built-in pack's stored
// solutions, and a solution of map 5 written by hand, are played turn by turn, and every
// rule must let each state on the way through.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string_view>

#include "board/loader.h"
#include "board/pack.h"
#include "rules/start.h"
#include "solver/bound.h"
#include "solver/mapfacts.h"
#include "solver/pruning.h"
#include "support/game.h"
#include "textpack.h"

namespace {

// Map 5, "Hot barrier": four players, ten boxes for exactly the ten holes that must be
// filled (two of them hold a box on a filled hole against the beam), found by hand.
constexpr char kHandSolvedMap5[] =
    "DDRULUURDDRDLULDUURRRRRDRULURRRRDLLLLLLLULDDDUURRRRDD.................."
    "DDLULUDRRUULLDDRURULLLLLLDLDD..............."
    "URRDDLUUUUUUUURRRRRRDD................"
    "ULLDRDRUUUUUUUUULLLLLLDLDD...............";

struct Known {
    int map;
    std::string_view moves;
};

class KnownSolutions : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ifstream in(TARVO_SOURCE "/packs/builtin.txt", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        pack = textpack::compile(text);
        ASSERT_TRUE(pack.errors.empty()) << "packs/builtin.txt does not compile";
        for (std::size_t i = 0; i < pack.maps.size(); ++i) {
            for (const textpack::Solution& solution : pack.maps[i].solutions) {
                known.push_back({int(i) + 1, solution.moves});
            }
        }
        known.push_back({5, kHandSolvedMap5});
        usePackBytes(pack.bytes);
    }
    textpack::Compiled pack;
    std::vector<Known> known;
};

TEST_F(KnownSolutions, NoRuleCutsAStateOnTheWay) {
    ASSERT_GE(known.size(), 11u);
    for (const Known& k : known) {
        TestGame game;
        ASSERT_EQ(startMap(game.board, game.undo, game.rules, currentPack(), k.map), kLoadOk);
        MapFacts facts = analyseMap(game.board);
        TurnBound bound(game.board, facts);
        std::size_t turns = 0;
        for (char move : k.moves) {
            if (move == ' ') continue;
            ++turns;
        }
        std::size_t played = 0;
        for (char move : k.moves) {
            if (move == ' ') continue;
            SCOPED_TRACE("map " + std::to_string(k.map) + " after " + std::to_string(played) +
                         " turns");
            ASSERT_EQ(game.outcome, kRunning);
            EXPECT_LE(bound(game.board), int(turns - played));
            EXPECT_TRUE(exitsCanStillOpen(facts, game.board));
            EXPECT_TRUE(exitsWithinReach(facts, game.board));
            EXPECT_FALSE(playerLostInHole(facts, game.board));
            game.play({move});
            ++played;
        }
        EXPECT_EQ(game.outcome, kMapSolved) << "map " << k.map;
    }
}

// The plain facts, which the check reads, are the full facts' first part: the same on every
// built-in map, with the search's own guides left out.
TEST_F(KnownSolutions, PlainFactsAreTheFullFactsWithoutTheSearchsGuides) {
    for (int map = 1; map <= int(pack.maps.size()); ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        TestGame game;
        ASSERT_EQ(startMap(game.board, game.undo, game.rules, currentPack(), map), kLoadOk);
        MapFacts full = analyseMap(game.board), plain = analyseMap(game.board, FactsDepth::Plain);
        ASSERT_EQ(plain.cells.size(), full.cells.size());
        for (std::size_t cell = 0; cell < full.cells.size(); ++cell) {
            const CellFacts &a = plain.cells[cell], &b = full.cells[cell];
            EXPECT_TRUE(a.tiles == b.tiles && a.box == b.box && a.player == b.player &&
                        a.beamH == b.beamH && a.beamV == b.beamV &&
                        a.boxToTarget == b.boxToTarget && a.carriedOnto == b.carriedOnto)
                << "cell " << cell;
        }
        EXPECT_EQ(plain.targets, full.targets);
        EXPECT_EQ(plain.exitCells, full.exitCells);
        EXPECT_EQ(plain.boxCells, full.boxCells);
        EXPECT_EQ(plain.toTarget, full.toTarget);
        EXPECT_EQ(plain.boxReach, full.boxReach);
        EXPECT_TRUE(plain.fillStage.empty() && plain.sideOf.empty() && plain.roomEntrance < 0);
    }
}

} // namespace
