// The solver's verdicts against a plain search. Small boards made at random from a fixed
// seed, with every kind of cell (boxes on holes, holes, crumbling floors, beams and their
// switches, conveyors and their switches, keys and doors, diamonds, one or two players),
// are searched breadth-first over every turn through the game's own turn, without any of
// the solver's facts, guesses or pruning rules. The solver may call a board unsolvable only
// where that search saw every state without a win, must prove the same shortest length,
// and every solution it gives must win; along the shortest solution every pruning rule
// must let each state through.
//
// TARVO_RANDOM_BOARDS (environment) sets how many random boards are checked,
// TARVO_RANDOM_FIRST the number of the first (each board is made from its number), and
// TARVO_RANDOM_STATES how many states the plain search may store per board; `./tarvo
// solver-check` runs thousands of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/cells.h"
#include "board/gridchars.h"
#include "host/keys.h"
#include "plain_search.h"
#include "solver/bound.h"
#include "solver/mapfacts.h"
#include "solver/moves.h"
#include "solver/pruning.h"
#include "solver/region.h"
#include "solver/solver.h"
#include "solver/statekey.h"
#include "support/game.h"

#ifndef TARVO_RANDOM_BOARDS
#define TARVO_RANDOM_BOARDS 300
#endif

namespace {

// Numbers from a seed, the same on every machine.
struct Random {
    std::uint32_t state;
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(n));
    }
};

// A board of width x height cells. Each board draws from a few kinds of cell, chosen at
// random, so that the kinds meet in every combination: one or two players, one exit
// (open or closed), and cells of floor, walls, holes, boxes (on floor, on holes, on
// targets), targets, crumbling and cracked floor, conveyors, switches, laser emitters,
// keys with their doors, diamonds, ledges and filled holes.
Grid randomBoard(Random& random, int width, int height) {
    struct Kind {
        const char* chars; // drawn from evenly
        int weight;        // against floor's 24, when the board uses this kind
    };
    static const Kind kinds[] = {
        {"#", 6}, {".", 4}, {"o", 5}, {"O", 3},  {"T", 3},  {"*", 1}, {"fk", 3}, {"8246", 3},
        {"Z", 2}, {"L", 2}, {"S", 2}, {"rR", 3}, {"gG", 2}, {"D", 2}, {"=", 2},  {"_", 2},
    };
    constexpr int kKinds = int(sizeof kinds / sizeof kinds[0]);
    bool used[kKinds] = {};
    int total = 24;
    for (int k = 0; k < kKinds; ++k) {
        // Boxes and targets, which most pruning rules are about, come more often.
        used[k] = random.below(k == 2 || k == 4 ? 2 : 3) == 0;
        if (used[k]) total += kinds[k].weight;
    }
    Grid rows(std::size_t(height), std::string(std::size_t(width), '-'));
    for (std::string& row : rows) {
        for (char& cell : row) {
            int pick = random.below(total) - 24;
            for (int k = 0; k < kKinds && pick >= 0; ++k) {
                if (!used[k]) continue;
                if (pick < kinds[k].weight) {
                    std::string chars = kinds[k].chars;
                    cell = chars[std::size_t(random.below(int(chars.size())))];
                }
                pick -= kinds[k].weight;
            }
        }
    }
    // A map holds at most four switches of a kind.
    int switches[2] = {};
    for (std::string& row : rows) {
        for (char& cell : row) {
            if ((cell == 'L' && ++switches[0] > 4) || (cell == 'S' && ++switches[1] > 4))
                cell = '-';
        }
    }
    std::string marks =
        std::string(random.below(3) == 0 ? "PP" : "P") + (random.below(3) == 0 ? "E" : "x");
    for (char mark : marks) {
        for (;;) {
            char& cell = rows[std::size_t(random.below(height))][std::size_t(random.below(width))];
            if (cell == 'P' || cell == 'E' || cell == 'x') continue;
            cell = mark;
            break;
        }
    }
    return rows;
}

// A board of walls, boxes and targets for one player, with a closed exit: as many boxes as
// targets (now and then one already on its target), or now and then a box to spare and a
// hole. Where every box is needed and one player is left, the rules about boxes lost
// together act; the walls make corners and corridors for them.
Grid boxBoard(Random& random, int width, int height) {
    int walls = 3 + random.below(2); // one cell in three or four
    Grid rows(std::size_t(height), std::string(std::size_t(width), '-'));
    for (std::string& row : rows) {
        for (char& cell : row) cell = random.below(walls) == 0 ? '#' : '-';
    }
    auto place = [&](char mark) {
        for (;;) {
            char& cell = rows[std::size_t(random.below(height))][std::size_t(random.below(width))];
            if (cell != '-' && cell != '#') continue;
            cell = mark;
            return;
        }
    };
    int boxes = 2 + random.below(3);
    bool hole = random.below(4) == 0;
    for (int i = 0; i < boxes; ++i) {
        if (random.below(5) == 0) {
            place('*');
            continue;
        }
        place('o');
        place('T');
    }
    if (hole) {
        place('o');
        place('.');
    }
    place('P');
    place('x');
    return rows;
}

std::size_t fromEnvironment(const char* name, std::size_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::size_t(std::strtoull(text, nullptr, 10));
}

std::string shown(const Grid& rows) {
    std::string text;
    for (const std::string& row : rows) text += "\n    " + row;
    return text;
}

// How the verdicts of a run of boards went.
struct Tally {
    int boards = 0, solved = 0, unsolvable = 0, undecided = 0, solverStopped = 0;
};

// Checks the solver on rows against the plain search: both searches (any solution, and
// the fewest turns), and every pruning rule along the shortest solution.
void checkBoard(const Grid& rows, std::size_t mostStates, Tally& tally) {
    SCOPED_TRACE("board:" + shown(rows));
    TestGame game;
    game.load(rows);
    Plain plain = plainSearch(game, mostStates);
    ++tally.boards;
    if (plain.verdict == Plain::Solved) ++tally.solved;
    if (plain.verdict == Plain::Unsolvable) ++tally.unsolvable;
    if (plain.verdict == Plain::Undecided) ++tally.undecided;
    for (bool optimal : {true, false}) {
        SCOPED_TRACE(optimal ? "the fewest turns" : "any solution");
        SolveReport report = solveMap(game.board, game.rules, optimal, {2, 64u << 20, 1});
        switch (report.status) {
        case SolveStatus::Unsolvable:
            EXPECT_NE(plain.verdict, Plain::Solved)
                << "called unsolvable, solved by " << plain.moves;
            break;
        case SolveStatus::Solved:
            EXPECT_TRUE(replaySolves(game.board, game.rules, report.moves)) << report.moves;
            EXPECT_NE(plain.verdict, Plain::Unsolvable) << "solved by " << report.moves;
            if (plain.verdict == Plain::Solved) {
                EXPECT_GE(report.moves.size(), plain.moves.size()) << report.moves;
                if (report.proven) {
                    EXPECT_EQ(report.moves.size(), plain.moves.size())
                        << report.moves << " proven shortest, " << plain.moves << " shorter";
                }
            } else if (report.proven) {
                EXPECT_GT(report.moves.size(), plain.ruledOut) << report.moves;
            }
            break;
        case SolveStatus::Fault: ADD_FAILURE() << "the solver reported a fault"; break;
        default:
            // No verdict to check; the boards where it happens are worth a look.
            ++tally.solverStopped;
            std::printf("the solver stopped by a limit (%s):%s\n",
                        optimal ? "the fewest turns" : "any solution", shown(rows).c_str());
            break;
        }
        if (plain.verdict == Plain::Solved) {
            EXPECT_LE(report.lowerBound, int(plain.moves.size())) << "solved by " << plain.moves;
        }
    }
    if (plain.verdict != Plain::Solved) return;
    // Along the shortest solution, every rule lets each state through: asked afresh, and
    // with one scratch kept along the way, as a search keeps its own.
    MapFacts facts = analyseMap(game.board);
    PruneScratch kept(facts);
    for (std::size_t turn = 0; turn < plain.moves.size(); ++turn) {
        SCOPED_TRACE(plain.moves + " after " + std::to_string(turn) + " turns");
        ASSERT_EQ(game.outcome, kRunning);
        for (PruneScratch* scratch : {static_cast<PruneScratch*>(nullptr), &kept}) {
            EXPECT_TRUE(exitsCanStillOpen(facts, game.board, scratch));
            EXPECT_TRUE(exitsWithinReach(facts, game.board, scratch));
            for (int cell = 0; cell < facts.cellCount; ++cell) {
                if (game.board.cells[std::size_t(cell)] & kBox) {
                    EXPECT_FALSE(clusterStuck(facts, game.board, cell, scratch))
                        << "box on " << cell << (scratch ? ", scratch kept" : "");
                }
            }
        }
        EXPECT_FALSE(playerLostInHole(facts, game.board));
        game.play(plain.moves.substr(turn, 1));
    }
    EXPECT_EQ(game.outcome, kMapSolved);
}

// A state of a board as a grid, the players shown by their numbers.
std::string shownState(const MapState& board) {
    std::string text;
    for (int cell = 0; cell < board.width * board.height; ++cell) {
        if (cell % board.width == 0) text += "\n    ";
        char ch = charFromCell(board.cells[std::size_t(cell)] & (kTileMask | kBox));
        for (std::size_t p = 0; p < board.playerPos.size(); ++p) {
            if (board.playerPos[p] == cell) ch = char('1' + p);
        }
        text += ch ? ch : '?';
    }
    return text;
}

// Every rule asked about every state the game can reach (all): a state that a rule cuts has
// no win ahead, a box called frozen never leaves its cell, and the shortest search's bound
// is never more than the turns to a win. Each answer is asked afresh and with one scratch
// kept over all the states in the order found, as a search keeps its own: the answers
// kept for shapes and arrangements met before must be those of a fresh look; so must
// those of a second scratch kept over the states in an order drawn by random. Counts in
// cuts the states that clusterStuck and sealedTarget cut.
struct Cuts {
    int cluster = 0, sealed = 0;
};

void checkRulesEverywhere(const Explored& all, Random& random, Cuts& cuts) {
    const MapState& start = all.states[0].board;
    MapFacts facts = analyseMap(start);
    TurnBound bound(start, facts);
    PruneScratch kept(facts);
    std::size_t count = all.states.size();
    std::vector<std::vector<int>> before(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (int next : all.states[i].next) before[std::size_t(next)].push_back(int(i));
    }
    // The states from which some state that shows what is asked can be reached.
    auto leadingTo = [&](auto shows) {
        std::vector<char> marked(count, 0);
        std::vector<int> queue;
        for (std::size_t i = 0; i < count; ++i) {
            if (shows(all.states[i].board)) {
                marked[i] = 1;
                queue.push_back(int(i));
            }
        }
        for (std::size_t q = 0; q < queue.size(); ++q) {
            for (int earlier : before[std::size_t(queue[q])]) {
                if (marked[std::size_t(earlier)]) continue;
                marked[std::size_t(earlier)] = 1;
                queue.push_back(earlier);
            }
        }
        return marked;
    };
    // By box cell: from which states the box there can be pushed off it (worked out when
    // asked for). A box on a hole that sinks there never moved: the hole is filled instead.
    std::vector<std::vector<char>> leaves(std::size_t(facts.cellCount) * 2);
    auto canLeave = [&](int cell, std::size_t state) {
        bool onHole = (all.states[state].board.cells[std::size_t(cell)] & kTileMask) == Hole;
        std::vector<char>& moved = leaves[std::size_t(cell) * 2 + onHole];
        if (moved.empty()) {
            moved = leadingTo([&](const MapState& board) {
                std::uint8_t byte = board.cells[std::size_t(cell)];
                return !(byte & kBox) && !(onHole && (byte & kTileMask) == FilledHole);
            });
        }
        return moved[state] != 0;
    };
    // By target: from which states a box can come onto it (worked out when asked for).
    std::vector<std::vector<char>> fills(std::size_t(facts.cellCount));
    auto canFill = [&](int target, std::size_t state) {
        std::vector<char>& filled = fills[std::size_t(target)];
        if (filled.empty()) {
            filled = leadingTo([&](const MapState& board) {
                return (board.cells[std::size_t(target)] & kBox) != 0;
            });
        }
        return filled[state] != 0;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const MapState& board = all.states[i].board;
        int toWin = all.states[i].toWin;
        SCOPED_TRACE("state " + std::to_string(i) + ":" + shownState(board) +
                     (toWin < 0 ? "\n  no win ahead" : "\n  won in " + std::to_string(toWin)));
        bool open = exitsCanStillOpen(facts, board), reach = exitsWithinReach(facts, board);
        bool sealed = sealedTarget(facts, board);
        int holes = holesToConnect(facts, board);
        EXPECT_EQ(exitsCanStillOpen(facts, board, &kept), open);
        EXPECT_EQ(sealedTarget(facts, board, &kept), sealed);
        EXPECT_EQ(holesToConnect(facts, board, &kept), holes);
        EXPECT_EQ(exitsWithinReach(facts, board, &kept), reach);
        if (toWin >= 0) {
            EXPECT_TRUE(open && reach && holes >= 0);
            EXPECT_FALSE(playerLostInHole(facts, board));
            EXPECT_LE(bound(board), toWin);
        }
        for (int cell = 0; cell < facts.cellCount; ++cell) {
            if (!(board.cells[std::size_t(cell)] & kBox)) continue;
            bool frozen = boxFrozen(facts, board, cell), stuck = clusterStuck(facts, board, cell);
            EXPECT_EQ(boxFrozen(facts, board, cell, &kept), frozen) << "box on " << cell;
            EXPECT_EQ(clusterStuck(facts, board, cell, &kept), stuck) << "box on " << cell;
            EXPECT_FALSE(frozen && canLeave(cell, i)) << "box on " << cell << " called frozen";
            EXPECT_FALSE(stuck && toWin >= 0) << "box on " << cell << " called stuck";
            cuts.cluster += stuck;
        }
        // A sealed target: some empty target never takes a box (with an exit open, no
        // target needs one, and the state may still be won).
        if (sealed) {
            bool staysEmpty = false;
            for (int target : facts.targets) {
                staysEmpty = staysEmpty ||
                             (!(board.cells[std::size_t(target)] & kBox) && !canFill(target, i));
            }
            EXPECT_TRUE(staysEmpty) << "a target called sealed";
        }
        cuts.sealed += sealed;
        if (::testing::Test::HasFailure()) return; // the first wrong state says enough
    }
    // The boxes of some states with the active player put on every cell a player can stand
    // on, boards the game need not reach: clusterStuck keeps its answers by the boxes and
    // the player's walk round them, and boards that share the boxes and differ in the walk
    // come up here side by side.
    PruneScratch placed(facts);
    for (std::size_t i = 0; i < count; i += 3) {
        MapState board = all.states[i].board;
        std::int16_t& pos = board.playerPos[board.activePlayer % kMaxPlayers];
        for (int on = 0; on < facts.cellCount && pos >= 0; ++on) {
            if (!facts.cells[std::size_t(on)].player || (board.cells[std::size_t(on)] & kBox))
                continue;
            pos = std::int16_t(on);
            SCOPED_TRACE("the player put on " + std::to_string(on) + ":" + shownState(board));
            for (int cell = 0; cell < facts.cellCount; ++cell) {
                if (!(board.cells[std::size_t(cell)] & kBox)) continue;
                EXPECT_EQ(clusterStuck(facts, board, cell, &placed),
                          clusterStuck(facts, board, cell))
                    << "box on " << cell;
            }
            EXPECT_EQ(exitsCanStillOpen(facts, board, &placed), exitsCanStillOpen(facts, board));
            if (::testing::Test::HasFailure()) return;
        }
    }
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    for (std::size_t i = count; i > 1; --i)
        std::swap(order[i - 1], order[std::size_t(random.below(int(i)))]);
    PruneScratch drawn(facts);
    for (std::size_t i : order) {
        const MapState& board = all.states[i].board;
        SCOPED_TRACE("state " + std::to_string(i) +
                     " in an order drawn by random:" + shownState(board));
        EXPECT_EQ(exitsCanStillOpen(facts, board, &drawn), exitsCanStillOpen(facts, board));
        EXPECT_EQ(exitsWithinReach(facts, board, &drawn), exitsWithinReach(facts, board));
        EXPECT_EQ(holesToConnect(facts, board, &drawn), holesToConnect(facts, board));
        for (int cell = 0; cell < facts.cellCount; ++cell) {
            if (!(board.cells[std::size_t(cell)] & kBox)) continue;
            EXPECT_EQ(boxFrozen(facts, board, cell, &drawn), boxFrozen(facts, board, cell))
                << "box on " << cell;
            EXPECT_EQ(clusterStuck(facts, board, cell, &drawn), clusterStuck(facts, board, cell))
                << "box on " << cell;
        }
        if (::testing::Test::HasFailure()) return;
    }
}

// Boards on which a verdict once went wrong, each kept as found.
TEST(RandomBoards, OnceWrong) {
    const Grid boards[] = {
        // The box on the hole sinks in the first pass: the box above it is free to go up.
        {"#####", "#T--#", "#o--#", "#OP-#", "###x#"},
    };
    Tally tally;
    for (const Grid& rows : boards) checkBoard(rows, 200000, tally);
    EXPECT_EQ(tally.undecided, 0);
}

TEST(RandomBoards, VerdictsMatchAPlainSearch) {
    std::size_t first = fromEnvironment("TARVO_RANDOM_FIRST", 0);
    std::size_t boards = first + fromEnvironment("TARVO_RANDOM_BOARDS", TARVO_RANDOM_BOARDS);
    std::size_t mostStates = fromEnvironment("TARVO_RANDOM_STATES", 4000);
    Tally tally;
    for (std::size_t board = first; board < boards; ++board) {
        Random random{std::uint32_t(board) * 2654435761u + 12345u};
        int width = 3 + random.below(5), height = 3 + random.below(4);
        Grid rows = randomBoard(random, width, height);
        SCOPED_TRACE("random board " + std::to_string(board));
        checkBoard(rows, mostStates, tally);
        if (HasFailure()) break; // the first wrong board says enough
    }
    std::printf("%d boards: %d solved, %d unsolvable, %d undecided by the plain search; "
                "the solver stopped by a limit %d times\n",
                tally.boards, tally.solved, tally.unsolvable, tally.undecided, tally.solverStopped);
    // The boards must hold both kinds of verdict to test them.
    if (tally.boards >= 100) {
        EXPECT_GT(tally.solved, tally.boards / 10);
        EXPECT_GT(tally.unsolvable, tally.boards / 10);
    }
}

// Every rule on every state of small boards whose states the plain search can all see
// (checkRulesEverywhere): boards of every kind of cell, and boards of boxes and targets.
TEST(RandomBoards, RulesCutOnlyStatesWithNoWinAhead) {
    std::size_t first = fromEnvironment("TARVO_RANDOM_FIRST", 0);
    std::size_t boards = first + fromEnvironment("TARVO_RANDOM_BOARDS", TARVO_RANDOM_BOARDS);
    std::size_t mostStates = fromEnvironment("TARVO_RANDOM_STATES", 4000);
    int seen[2] = {}, states = 0;
    Cuts cuts;
    for (std::size_t board = first; board < boards; ++board) {
        for (int kind = 0; kind < 2; ++kind) {
            Random random{std::uint32_t(board) * 2654435761u + 977u * std::uint32_t(kind)};
            // A board of boxes needs room for its marks.
            int width = 3 + kind + random.below(4), height = 3 + kind + random.below(3);
            Grid rows = kind ? boxBoard(random, width, height) : randomBoard(random, width, height);
            SCOPED_TRACE("board " + std::to_string(board) + ":" + shown(rows));
            TestGame game;
            game.load(rows);
            Explored all = exploreAll(game, mostStates);
            if (!all.complete) continue;
            ++seen[kind];
            states += int(all.states.size());
            checkRulesEverywhere(all, random, cuts);
            if (HasFailure()) return;
        }
    }
    std::printf("every state of %d boards of every kind and %d of boxes: %d states, %d cut by "
                "boxes lost together, %d by a sealed target\n",
                seen[0], seen[1], states, cuts.cluster, cuts.sealed);
    // Most boards must be seen whole to test the rules on them.
    EXPECT_GT(seen[0] + seen[1], int(boards - first));
    // And the rules about boxes must act on some of their states.
    if (boards - first >= 100) {
        EXPECT_GT(cuts.cluster, 0);
        EXPECT_GT(cuts.sealed, 0);
    }
}

// The region walk takes a step between two cells of quiet ground on a settled board
// without playing the turn: it must find the same region, in the same order, and the same
// turns that leave it, as a walk that plays every move; and a move made knowing the board
// settled must leave the board that the turn leaves. Checked on the states of a random
// walk over each random board.
TEST(RandomBoards, QuietMovesPlayAsTheTurns) {
    struct Event {
        int cell;
        char move;
        Outcome outcome;
        std::vector<std::uint8_t> key;
        bool operator==(const Event&) const = default;
    };
    struct Walked {
        bool ok;
        Region region;
        std::vector<Event> events;
    };
    int shortcutsTaken = 0;
    for (std::uint32_t board = 0; board < 150; ++board) {
        Random random{board * 2246822519u + 7u};
        int width = 3 + random.below(6), height = 3 + random.below(5);
        Grid rows = randomBoard(random, width, height);
        SCOPED_TRACE("board:" + shown(rows));
        TestGame game;
        game.load(rows);
        MapFacts facts = analyseMap(game.board);
        KeyLayout layout(game.board, facts);
        std::vector<std::uint8_t> key(layout.bytes());
        for (int turn = 0; turn < 40 && game.outcome == kRunning; ++turn) {
            ASSERT_TRUE(layout.encode(game.board, game.rules, key.data()));
            auto walk = [&](bool shortcut, bool narrow) {
                RegionWalk w(game.board, layout.bytes());
                w.quietShortcut = shortcut;
                Walked walked;
                walked.ok = walkRegion(
                    facts, layout, game.board, game.rules, key.data(), w, narrow,
                    [&](std::size_t index, char move, Outcome outcome, const RuleState&) {
                        std::vector<std::uint8_t> next;
                        if (outcome == kRunning) next = w.nextKey;
                        walked.events.push_back({w.region.cells[index], move, outcome, next});
                        return false;
                    });
                walked.region = w.region;
                return walked;
            };
            for (bool narrow : {false, true}) {
                Walked played = walk(false, narrow), shortcut = walk(true, narrow);
                ASSERT_TRUE(played.ok && shortcut.ok);
                EXPECT_EQ(shortcut.region.cells, played.region.cells) << "turn " << turn;
                EXPECT_EQ(shortcut.region.from, played.region.from);
                EXPECT_EQ(shortcut.region.move, played.region.move);
                EXPECT_EQ(shortcut.region.connected, played.region.connected);
                EXPECT_EQ(shortcut.region.narrowed, played.region.narrowed);
                EXPECT_TRUE(shortcut.events == played.events) << "turn " << turn;
                shortcutsTaken +=
                    shortcut.region.cells.size() > 1 && settledOffSwitches(game.board, game.rules);
            }
            // A move made knowing the board settled leaves what the whole turn leaves.
            bool settled = settledOffSwitches(game.board, game.rules);
            for (char move : movesThatMatter(game.board)) {
                MapState played = game.board, known = game.board, undo{};
                RuleState playedRules = game.rules, knownRules = game.rules;
                Outcome outcome = playMove(played, undo, playedRules, move);
                EXPECT_EQ(playMoveKnowing(known, undo, knownRules, move, settled), outcome);
                EXPECT_EQ(std::memcmp(&played, &known, sizeof played), 0) << "move " << move;
                EXPECT_EQ(turnStateKey(played, playedRules), turnStateKey(known, knownRules));
            }
            if (HasFailure()) return;
            std::string moves = movesThatMatter(game.board);
            game.play(std::string(1, moves[std::size_t(random.below(int(moves.size())))]));
        }
    }
    // The boards must give the shortcut work to do.
    EXPECT_GT(shortcutsTaken, 500);
}

} // namespace
