// The solver's pruning rules, each against a table of boards it must cut and boards it
// must not. A board a rule cuts is shown lost by a plain search through the game's own turn
// (plain_search.h), which knows nothing of the rules; many boards it must not cut look lost
// to a cruder rule and are solved all the same.
#include <gtest/gtest.h>

#include "board/gridchars.h"
#include "board/pack.h"
#include "plain_search.h"
#include "rules/start.h"
#include "solver/bound.h"
#include "solver/guesses.h"
#include "solver/mapfacts.h"
#include "solver/pruning.h"
#include "solver/solver.h"
#include "support/game.h"

namespace {

constexpr SolveLimits kLimits = {10, 64u << 20, 1};

// The states the plain search may store for one of these boards: enough for each to be
// searched to the end.
constexpr std::size_t kPlainStates = 400000;

// The plain search's verdict on game's board: cut boards must come out Unsolvable.
Plain::Verdict plainVerdict(const TestGame& game) {
    return plainSearch(game, kPlainStates).verdict;
}

// Both players cross the hole below the box, once the box fills it.
const Grid kSharedHole = {"---.", "-o-.", "P.E.", "#P#."};

// Four boxes in a block, frozen for good away from the target; the fifth box is enough.
const Grid kFrozenBlock = {"oo---", "oo-T-", "P---x", "-o---", "-----"};

struct MustNotCut {
    const char* what;
    Grid rows;
    int deadCell; // a cell where a box is lost all the same: the rule bites on this map
};

void PrintTo(const MustNotCut& c, std::ostream* os) {
    *os << c.what;
}

class BoxesThatCanStillReachTargets : public GameTest,
                                      public ::testing::WithParamInterface<MustNotCut> {};

// The rule: while every exit is closed, fewer boxes that can still reach a target than
// targets mean no solution.
TEST_P(BoxesThatCanStillReachTargets, MapIsSolved) {
    const MustNotCut& c = GetParam();
    load(c.rows);
    MapFacts facts = analyseMap(board);
    EXPECT_LT(facts.cells[std::size_t(c.deadCell)].boxToTarget, 0);
    SolveReport report = solveMap(board, rules, true, kLimits);
    ASSERT_EQ(report.status, SolveStatus::Solved);
    EXPECT_TRUE(report.proven);
    play(report.moves);
    EXPECT_EQ(outcome, kMapSolved);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoxesThatCanStillReachTargets,
    ::testing::Values(
        // One box is lost in the corner, the other is enough for the one target.
        MustNotCut{"more boxes than targets", {"o-P", "-o-", "-T-", "--x"}, 0},
        // The exit is open from the start: the target need not be covered.
        MustNotCut{"an exit open from the start", {"o-T", "-P-", "--E"}, 0},
        // No player can stand below the conveyor to push the box up: the conveyor
        // carries it.
        MustNotCut{"a conveyor lifts a box", {"##T#", "Po8#", "x-##"}, 9},
        // The door is a wall until the key is taken; then the box goes through.
        MustNotCut{"a door opens for a box", {"-r--x", "PoRT-"}, 0},
        // The one way to the target leads over the hole, which the other box fills.
        MustNotCut{"a hole that a box fills", {"----", "-o-#", "Po.T", "---x"}, 0},
        MustNotCut{"a block of frozen boxes", kFrozenBlock, 0},
        // The box beside the dead pocket is pushed left from the pocket, which the
        // player reaches round the row below: no box to spare, and none lost.
        MustNotCut{"a pocket reached round the box", {"#####", "T-o-#", "P---x"}, 3},
        // The upper box must be spent in the dead pocket to free the lower one: with a
        // box to spare, a box that can only go where no target is reached still counts.
        MustNotCut{"a box spent to free another", {"#T##", "-o-#", "-o##", "-P-x"}, 6},
        // The target lies out of the player's walk behind the box, which is pushed onto it
        // from outside.
        MustNotCut{"a target behind a box", {"#T#", "#o#", "#P#", "#x#"}, 0},
        // The box before the target is pushed up once the box below it is pushed aside.
        MustNotCut{"a target behind two boxes", {"#T##", "#o##", "-o--", "P--x"}, 0}));

// The rule of the holes and beams on the ways out: the players need a box for every open
// hole on their ways to an exit, and they may share the holes that one box filled; with no
// box left, a beam stays across the ways it crosses.
TEST(ExitsWithinReach, OnlyMoreHolesThanMovableBoxesCutThePlayersOff) {
    const struct {
        const char* what;
        Grid rows;
        bool reach;
    } cases[] = {
        // One box fills the hole that both players cross; the holes to the right are
        // more than the boxes but on nobody's way.
        {"two players share one filled hole", kSharedHole, true},
        {"no box for the hole", {"P.E", "-.-"}, false},
        {"the only box frozen in a corner", {"o##", "P.E", "-.-"}, false},
        {"the way round has no hole", {"P.E", "---"}, true},
        // Each player alone needs one hole filled, the two together two.
        {"a hole for each player, a box for each", {"--#--", "-o#o-", "P.E.P"}, true},
        {"a hole for each player, one box", {"--#--", "-o#--", "P.E.P"}, false},
        // The last box fills the hole below the one on the way, never that one.
        {"the last box sinks in a hole off the way", {"E-.--", "##.#-", "##o#-", "P----"}, false},
        {"the last box reaches the hole on the way", {"E-.--", "##-#-", "##o#-", "P----"}, true},
        // With no box left, nothing stops the beam across the only way for good.
        {"a beam across the way, no box", {"P---", "#---", "Z---", "---E"}, false},
        {"a beam across the way, a box to stop it", {"-P--", "-o--", "Z---", "---E"}, true},
        {"a beam beside the way, no box", {"P--E", "#---", "Z---"}, true},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(exitsWithinReach(facts, game.board), c.reach) << c.what;
        if (!c.reach) {
            EXPECT_EQ(plainVerdict(game), Plain::Unsolvable) << c.what;
            continue;
        }
        // Not cut: solved all the same.
        SolveReport report = solveMap(game.board, game.rules, true, kLimits);
        ASSERT_EQ(report.status, SolveStatus::Solved) << c.what;
        EXPECT_TRUE(report.proven) << c.what;
        game.play(report.moves);
        EXPECT_EQ(game.outcome, kMapSolved) << c.what;
    }
}

TEST(HolesToConnect, EachHoleCountsOnceForTheTreeThatJoinsEveryPlayerAndAnExit) {
    const struct {
        const char* what;
        Grid rows;
        int holes;
    } cases[] = {
        {"no hole on any way", {"P-E", "---"}, 0},
        {"two players share one hole", kSharedHole, 1},
        {"a hole for each player", {"--#--", "-o#o-", "P.E.P"}, 2},
        // The two ways meet in the hole before the exit: filled once for both.
        {"two ways meet in a hole", {"---", "-o-", "P.P", "#E#"}, 1},
        {"walls all round", {"P#E"}, -1},
        // The box in the corner never moves: the hole stays open.
        {"a hole no box can reach", {"o##", "P.E"}, -1},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(holesToConnect(facts, game.board), c.holes) << c.what;
    }
}

// A search's scratch keeps the ways of every shape it met: boards that come back to a shape,
// with the players in other stretches of it, get the answers of a fresh look.
TEST(HolesToConnect, AScratchAnswersAsAFreshLookWhateverCameBefore) {
    const Grid boards[] = {
        {"Po.-o.E"},              // two holes on the way
        {"-o.Po.E"},              // the same shape, the player past the first hole
        {"Po.-o.E"}, {"--_Po.E"}, // the first hole filled: another shape
        {"-o.Po.E"}, {"P-_-o.E"},
    };
    TestGame start;
    start.load(boards[0]);
    MapFacts facts = analyseMap(start.board);
    PruneScratch prune(facts);
    GuessScratch guess(facts);
    for (const Grid& rows : boards) {
        TestGame game;
        game.load(rows);
        const std::string& what = rows[0];
        int fresh = holesToConnect(facts, game.board);
        EXPECT_EQ(holesToConnect(facts, game.board, &prune), fresh) << what;
        EXPECT_EQ(holesToConnect(facts, game.board, true, &guess),
                  holesToConnect(facts, game.board, true))
            << what;
    }
    TestGame past;
    past.load(boards[1]);
    EXPECT_EQ(holesToConnect(facts, start.board, &prune), 2);
    EXPECT_EQ(holesToConnect(facts, past.board, &prune), 1);
}

// Boards of one map asked in turn with one scratch, each pair alike in all but one thing
// that the answer depends on: the scratch must tell them apart.
TEST(HolesToConnect, AScratchTellsApartBoardsAlikeButForOneThing) {
    const struct {
        const char* what;
        Grid first, second;
    } cases[] = {
        // The same hole; the box at the edge can never be pushed into it.
        {"a box that can fill the hole, then none", {"-Po.E"}, {"oP-.E"}},
        // One player in the same stretch, the other in another.
        {"the second player beyond another hole", {"Po.-E.oP"}, {"Po.PE.o-"}},
    };
    for (const auto& c : cases) {
        TestGame first, second;
        first.load(c.first);
        second.load(c.second);
        MapFacts facts = analyseMap(first.board);
        PruneScratch prune(facts);
        int answer = holesToConnect(facts, second.board);
        EXPECT_NE(holesToConnect(facts, first.board), answer) << c.what; // the pair differs
        EXPECT_EQ(holesToConnect(facts, first.board, &prune), holesToConnect(facts, first.board))
            << c.what;
        EXPECT_EQ(holesToConnect(facts, second.board, &prune), answer) << c.what;
    }
}

// With shields, a beam that no laser switch can turn off counts as well, as the boxes of
// the shield that keeps it off the way (a guess for the guide, not a bound).
TEST(HolesToConnect, WithShieldsABeamAcrossTheWayCostsItsShield) {
    const struct {
        const char* what;
        Grid rows;
        int plain, shielded;
    } cases[] = {
        {"a box to stand in the beam", {"-P--", "-o--", "Z---", "---E"}, 0, 1},
        {"no box to stand in the beam", {"-P--", "----", "Z---", "---E"}, 0, -1},
        {"a laser switch can turn it off", {"-P-L", "----", "Z---", "---E"}, 0, 0},
        {"a beam beside the way", {"P--E", "#---", "Z---"}, 0, 0},
        // A box that shields stays where it stands: the way leads round it.
        {"a shield in place", {"-P--", "----", "Zo--", "---E"}, 0, 0},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(holesToConnect(facts, game.board), c.plain) << c.what;
        EXPECT_EQ(holesToConnect(facts, game.board, true), c.shielded) << c.what;
    }
}

// The boxes missing for the holes of the cheapest tree: each box is matched to a hole of
// its own that it can be moved to on its own.
TEST(BoxesShort, CountsTheHolesThatNoBoxCanBeMovedTo) {
    const struct {
        const char* what;
        Grid rows;
        int missing;
    } cases[] = {
        {"no hole on the way", {"P-E", "-o-"}, 0},
        {"a box that can fill the hole", {"----E", "-o---", "##.##", "##P##"}, 0},
        // The hole nearer the boxes counts as filled by the time the second box passes.
        {"two boxes for two holes", {"----E", "-oo--", "##.##", "##.##", "##P##"}, 0},
        // A box on the top row is never pushed down: one box for two holes.
        {"a box that can never go down", {"-o--E", "--o--", "##.##", "##.##", "##P##"}, 1},
        // The last box stops in the first hole: the second stays open, no way leads.
        {"one box for two holes", {"----E", "-o---", "##.##", "##.##", "##P##"}, kNoWay},
        {"no way at all", {"-P--", "----", "Z---", "---E"}, kNoWay},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(boxesShort(facts, game.board), c.missing) << c.what;
    }
}

struct Freeze {
    const char* what;
    Grid rows;
    int cell; // a box's cell
    bool frozen;
};

void PrintTo(const Freeze& c, std::ostream* os) {
    *os << c.what;
}

class FrozenBoxes : public GameTest, public ::testing::WithParamInterface<Freeze> {};

// A frozen box can never move again: the rule counts it out unless it stands on a target.
TEST_P(FrozenBoxes, CanNeverMoveAgain) {
    const Freeze& c = GetParam();
    load(c.rows);
    MapFacts facts = analyseMap(board);
    EXPECT_EQ(boxFrozen(facts, board, c.cell), c.frozen);
    // Whether the box ever leaves its cell, in any state the game can reach. On a map with
    // conveyors the rule knows nothing, and a box may stay all the same.
    if (facts.conveyors) return;
    Plain moved = plainSearchFor(*this, kPlainStates, [&](const MapState& now) {
        return !(now.cells[std::size_t(c.cell)] & kBox);
    });
    EXPECT_EQ(moved.verdict, c.frozen ? Plain::Unsolvable : Plain::Solved) << moved.moves;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, FrozenBoxes,
    ::testing::Values(
        Freeze{"a box in a corner of the board", {"o--", "-P-", "--x"}, 0, true},
        Freeze{"a box in the open", {"---", "-o-", "P-x"}, 4, false},
        Freeze{"a box against a wall can slide along it", {"#--", "#o-", "#P-", "--x"}, 4, false},
        Freeze{"a block of four boxes", {"-----", "-oo--", "-oo--", "P---x"}, 6, true},
        Freeze{
            "two boxes side by side, room above and below", {"---", "oo-", "P--", "--x"}, 3, false},
        Freeze{"a box of the block beside the target", kFrozenBlock, 6, true},
        // Where the ledge is, a player can stand but no box: the box can go right.
        Freeze{"a ledge behind a box against a wall", {"#=o-", "#-P-", "---x"}, 2, false},
        // The door opens once the key is taken: a player can then stand in it.
        Freeze{"a door beside a box in a corner", {"Ro--", "##-r", "P--x"}, 1, false},
        // A conveyor can carry or shove any box: nothing counts as frozen.
        Freeze{"a map with a conveyor", {"o-8", "-P-", "--x"}, 0, false},
        // The ledge takes no box, and the player reaches it only past the box.
        Freeze{"a box closing the pocket behind it", {"#####", "-o=##", "P-#-x"}, 6, true},
        Freeze{"a box with the player in the pocket", {"#####", "-oP##", "--#-x"}, 6, false},
        // The box on the hole sinks in the first pass: the player can then push from there.
        Freeze{"a box above a box on a hole", {"#T--#", "#o--#", "#OP-#", "###x#"}, 6, false}));

// With no box to spare, a box that can only be pushed where no target is reached is lost
// all the same: it counts out, though it can still move.
TEST(StuckBoxes, OnlyCountOutWithNoBoxToSpare) {
    const struct {
        const char* what;
        Grid rows;
        int cell;
        bool frozen, stuck, open;
    } cases[] = {
        // Right into the dead pocket, or left with a player in the pocket behind it.
        {"a box before a dead pocket", {"######", "T-o-##", "P-##-x"}, 8, false, true, false},
        {"the same with a box to spare", {"######", "*-o-##", "P-##-x"}, 8, false, true, true},
        {"a pocket reached round the box", {"#####", "T-o-#", "P---x"}, 7, false, false, true},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(boxFrozen(facts, game.board, c.cell), c.frozen) << c.what;
        EXPECT_EQ(boxStuck(facts, game.board, c.cell), c.stuck) << c.what;
        EXPECT_EQ(exitsCanStillOpen(facts, game.board), c.open) << c.what;
        if (!c.open) {
            EXPECT_EQ(plainVerdict(game), Plain::Unsolvable) << c.what;
        }
    }
}

// A target out of every player's walk, closed off by boxes none of which can ever be the
// first to move, stays empty: the exits can never open.
TEST(SealedTargets, OnlyWhenNoBoxOfTheSealCanMoveFirst) {
    const struct {
        const char* what;
        Grid rows;
        bool sealed;
    } cases[] = {
        // The lower box needs a player where the upper one stands, or below it, in the
        // closed room; the upper box needs room where the lower one stands.
        {"two boxes in the way in", {"P--x", "##o#", "##o#", "#T-#"}, true},
        {"one box pushed in from outside", {"#T#", "#o#", "#P#", "#x#"}, false},
        // The box below the seal moves aside first.
        {"a box behind the seal moves aside", {"#T##", "#o##", "-o--", "P--x"}, false},
        {"a target in the player's walk", {"o-T", "-P-", "--x"}, false},
        {"a box on the target", {"P--x", "##o#", "##*#", "#--#"}, false},
        // The upper box sinks into its hole, and the lower one can be pushed in.
        {"a box on a hole in the way in", {"P--x", "##O#", "##o#", "#T-#"}, false},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(sealedTarget(facts, game.board), c.sealed) << c.what;
        if (!c.sealed) continue;
        int target = facts.targets.at(0);
        Plain filled = plainSearchFor(game, kPlainStates, [&](const MapState& now) {
            return (now.cells[std::size_t(target)] & kBox) != 0;
        });
        EXPECT_EQ(filled.verdict, Plain::Unsolvable) << c.what << ": filled by " << filled.moves;
    }
}

// Players cannot pass a box: one that can only be pushed on into a corridor whose far end
// no player reaches never comes back to a target, though a box there could. The guide
// counts the pushes from the players' side of the box.
TEST(BoxesReachingTargets, DependOnTheSideThePlayersStandOn) {
    const struct {
        const char* what;
        Grid rows;
        int cell;
        bool reaches;
        int pushes;
    } cases[] = {
        {"pushed back from beyond it", {"T-o-P", "####x"}, 2, true, 2},
        {"only pushed on, away from it", {"TPo--", "####x"}, 2, false, -1},
        {"a way round it", {"TPo--", "#---x"}, 2, true, 2},
        {"pushed on into a pocket with a way back", {"TPo---", "###-#-", "##x---"}, 2, true, 6},
        {"a second player beyond it", {"TPo-P", "#-##x"}, 2, true, 2},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(boxReachesTarget(facts, game.board, c.cell), c.reaches) << c.what;
        EXPECT_EQ(exitsCanStillOpen(facts, game.board), c.reaches) << c.what;
        EXPECT_EQ(pushesToTarget(facts, game.board, 0, c.cell), c.pushes) << c.what;
        if (!c.reaches) continue;
        SolveReport report = solveMap(game.board, game.rules, false, kLimits);
        EXPECT_EQ(report.status, SolveStatus::Solved) << c.what;
    }
}

// Boxes each of which could reach a target alone, but not together: in a corridor, the
// box pushed on towards the other can never pass it, and the player never gets between.
TEST(BoxesReachingTargets, TogetherOrNotAtAll) {
    const struct {
        const char* what;
        Grid rows;
        int cell;
        bool stuck;
    } cases[] = {
        {"two boxes in a corridor, the player beyond both",
         {"#######x", "TT-o--oP", "########"},
         14,
         true},
        {"the player between them, a way round", {"-------", "TT-oPo-", "######x"}, 10, false},
        {"side by side, one leaves the row", {"--T--", "-oo-P", "--T-x"}, 7, false},
        // Round the cell below the top box that the player cannot reach: whichever box
        // moves first, two of them end up one above the other in the column, for good. A
        // wall beside the column is no way out.
        {"four boxes round a cell the player cannot reach",
         {"------", "-##o##", "--#-o-", "---oo-", "P-----", "TTTT-x"},
         9,
         true},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(clusterStuck(facts, game.board, c.cell), c.stuck) << c.what;
        EXPECT_TRUE(exitsCanStillOpen(facts, game.board)) << c.what; // each box alone can
        EXPECT_EQ(plainVerdict(game), c.stuck ? Plain::Unsolvable : Plain::Solved) << c.what;
        SolveReport report = solveMap(game.board, game.rules, false, kLimits);
        EXPECT_EQ(report.status, c.stuck ? SolveStatus::Unsolvable : SolveStatus::Solved) << c.what;
    }
}

// Boxes are all needed only while the exits must still open: with an open exit, or with a
// box on a hole (it may sink, or be pushed out and leave the hole open), no group of boxes
// counts as lost.
TEST(BoxesReachingTargets, TogetherOnlyWhileEveryBoxIsNeeded) {
    const struct {
        const char* what;
        Grid rows;
        bool stuck;
    } cases[] = {
        {"two boxes side by side against a wall", {"#####", "#oo-#", "#TTP#", "#---x"}, true},
        {"the same with an open exit", {"#####", "#oo-#", "#TTP#", "#---E"}, false},
        {"the same with a box on a hole", {"#####", "#oo-#", "#TTP#", "#O--x"}, false},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(clusterStuck(facts, game.board, 6), c.stuck) << c.what;
        if (c.stuck) {
            EXPECT_EQ(plainVerdict(game), Plain::Unsolvable) << c.what;
        }
    }
}

TEST(BoxesThatCanStillReachTargets, AreCountedOnlyWhileEveryExitIsClosed) {
    TestGame game;
    game.load({"o-T", "-P-", "--x"});
    MapFacts facts = analyseMap(game.board);
    EXPECT_FALSE(exitsCanStillOpen(facts, game.board));
    game.board.cells[8] = OpenExit;
    EXPECT_TRUE(exitsCanStillOpen(facts, game.board));
}

// The first rule on its own: while every exit is closed, the boxes that can still reach a
// target must be enough for every target at once. Each board it cuts is lost; each it lets
// through is solved.
TEST(BoxesThatCanStillReachTargets, AreTooFewOnlyOnLostBoards) {
    const struct {
        const char* what;
        Grid rows;
        bool open;
    } cases[] = {
        {"the only box in a corner", {"o-T", "-P-", "--x"}, false},
        {"a block of four boxes", {"oo-", "oo-", "P-T", "--x"}, false},
        {"a target sealed off by two boxes", {"P--x", "##o#", "##o#", "#T-#"}, false},
        {"the player on the wrong side of the box", {"TPo--", "####x"}, false},
        {"the only box can only go into a dead pocket", {"######", "T-o-##", "P-##-x"}, false},
        {"more boxes than targets", {"o-P", "-o-", "-T-", "--x"}, true},
        {"an exit open from the start", {"o-T", "-P-", "--E"}, true},
        {"a pocket reached round the box", {"#####", "T-o-#", "P---x"}, true},
        {"a box spent to free another", {"#T##", "-o-#", "-o##", "-P-x"}, true},
        {"a target behind a box", {"#T#", "#o#", "#P#", "#x#"}, true},
        {"the player beyond the box", {"T-o-P", "####x"}, true},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        EXPECT_EQ(exitsCanStillOpen(facts, game.board), c.open) << c.what;
        EXPECT_EQ(plainVerdict(game), c.open ? Plain::Solved : Plain::Unsolvable) << c.what;
    }
}

// The bound of the shortest search drops a state from which no exit can be reached, walls
// counted and nothing else: those boards are lost, the others here solved.
TEST(TurnBound, IsHopelessOnlyWhereNoExitCanBeReached) {
    const struct {
        const char* what;
        Grid rows;
        bool hopeless;
    } cases[] = {
        {"a wall between", {"P#E"}, true},
        {"walled in with a box", {"Po#", "--#", "##E"}, true},
        {"the second player walled in", {"P-E", "###", "P--"}, true},
        {"a hole that a box fills", {"Po.E"}, false},
        {"a door that a key opens", {"P-k-D", "#-#-#", "E---#"}, false},
        {"a conveyor to ride", {"P8", "-E"}, false},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        TurnBound bound(game.board, facts);
        EXPECT_EQ(bound(game.board) >= TurnBound::kHopeless, c.hopeless) << c.what;
        EXPECT_EQ(plainVerdict(game), c.hopeless ? Plain::Unsolvable : Plain::Solved) << c.what;
    }
}

// The second rule: a state whose lower bound on the turns still needed is no better than
// a solution in hand, or that no exit can be reached from, is dropped. The bound must
// never exceed the turns that a shortest solution still takes from any of its states.
class TurnBoundAlongShortestSolutions : public GameTest,
                                        public ::testing::WithParamInterface<Grid> {};

TEST_P(TurnBoundAlongShortestSolutions, NeverOverestimates) {
    load(GetParam());
    SolveReport report = solveMap(board, rules, true, kLimits);
    ASSERT_EQ(report.status, SolveStatus::Solved);
    ASSERT_TRUE(report.proven);
    MapFacts facts = analyseMap(board);
    TurnBound bound(board, facts);
    for (std::size_t turn = 0; turn < report.moves.size(); ++turn) {
        EXPECT_LE(bound(board), int(report.moves.size() - turn)) << "after " << turn << " turns";
        play(report.moves.substr(turn, 1));
    }
    EXPECT_EQ(outcome, kMapSolved);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TurnBoundAlongShortestSolutions,
    ::testing::Values(Grid{"P-r", "##R", "E--"}, Grid{"PP-E"}, Grid{"P-k-D", "#-#-#", "E---#"},
                      // Two diamonds, two players, a conveyor to ride.
                      Grid{"P-D-", "-#6-", "P-DE"},
                      // The exit is reached only by riding the conveyor away from it first.
                      Grid{"P8", "-E"}));

// A diamond under a player's start marker is not counted, and picking it up counts the
// other one down: the far diamond is then not needed. A bound that asked for every
// diamond on the board would cut the shortest solution.
TEST(TurnBound, OnlyTheDiamondsStillNeededCount) {
    std::uint8_t startOnDiamond = kStartMarker | Diamond;
    Bytes grid = {7, 1, startOnDiamond, Floor, Floor, OpenExit, Floor, Floor, Diamond};
    static Bytes pack;
    pack = PackBuilder()
               .name("Pack")
               .author("Tests")
               .mapChunk(1, PackBuilder().name("Far diamond").chunk(kChunkGrid, grid).bytes)
               .end()
               .bytes;
    usePackBytes(pack);
    TestGame game;
    ASSERT_EQ(startMap(game.board, game.undo, game.rules, currentPack(), 1), 0);
    ASSERT_EQ(game.board.diamondsLeft, 1);
    // The diamond under the start is on the way: the far one adds nothing to the bound.
    MapFacts facts = analyseMap(game.board);
    EXPECT_LE(TurnBound(game.board, facts)(game.board), 4);
    SolveReport report = solveMap(game.board, game.rules, true, kLimits);
    ASSERT_EQ(report.status, SolveStatus::Solved);
    EXPECT_EQ(report.moves.size(), 4u) << report.moves;
}

} // namespace

// A player in an open hole is lost at its next turn, unless a conveyor can still set a box
// onto the hole under it: a box riding it, or one shoved by a player riding it.
TEST(PlayerLostInHole, OnlyWhereNoConveyorCanBringABox) {
    const struct {
        const char* what;
        Grid rows;
        int cell; // where the player is put
        bool lost;
    } cases[] = {
        {"on the floor", {"P-.-E"}, 1, false},
        {"in a hole", {"P-.-E"}, 2, true},
        {"in a hole a conveyor leads into", {"P6.-E"}, 2, false},
        {"in a hole beyond a conveyor's next cell", {"6-.PE"}, 2, false},
        {"in a hole too far from the conveyor", {"6-..PE"}, 3, true},
        // Conveyors may be turned round: only one out of line with the hole is no help.
        {"in a hole beside a conveyor out of line", {"P-.-E", "-8---"}, 2, true},
        {"in a filled hole", {"P-_-E"}, 2, false},
    };
    for (const auto& c : cases) {
        TestGame game;
        game.load(c.rows);
        MapFacts facts = analyseMap(game.board);
        game.board.playerPos[0] = std::int16_t(c.cell);
        EXPECT_EQ(playerLostInHole(facts, game.board), c.lost) << c.what;
        if (c.lost) {
            EXPECT_EQ(plainVerdict(game), Plain::Unsolvable) << c.what;
        }
    }
}
