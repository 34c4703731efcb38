// The redraw after a turn, drawMap(0), draws only what changed; after every turn the screen
// must be exactly the one a full repaint from nothing gives. Long random move strings are
// played on every built-in map and on generated boards, with background changes, message
// boxes and the main menu drawn between turns, once redrawing as the game does and once
// repainting in full from a forgotten screen and an empty cell cache after every turn;
// the two screens must be equal after every turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/pack.h"
#include "host/host.h"
#include "host/keyfilter.h"
#include "host/keys.h"
#include "host/settings.h"
#include "hostlib.h"
#include "rules/play.h"
#include "rules/turn.h"
#include "screen/board_view.h"
#include "screen/cellcache.h"
#include "screen/menu.h"
#include "screen/message.h"
#include "screen/palette.h"
#include "support/screentest.h"

// Turns played on each board; the receiver's build, which runs under an emulator, plays
// fewer.
#ifndef TARVO_REDRAW_TURNS
#define TARVO_REDRAW_TURNS 150
#endif

namespace {

// A board and what is played on it: move characters, one turn each, and between turns
// 'M' for a message box over the board and 'N' for the main menu.
struct Playthrough {
    std::string name;
    int builtinMap; // the map of the built-in pack, or 0 to play grid
    Grid grid;
    std::string script;
};

enum class Redraw { AsTheGameDoes, RepaintFromNothing };

// Mostly steps, with idle turns, other players, undo, the background key, restarts and
// giving up, and the pictures that other screens draw over the board.
std::string randomScript(std::mt19937& random, int turns) {
    static const std::pair<char, int> kWeights[] = {
        {'R', 20}, {'L', 20}, {'U', 20}, {'D', 20}, {'.', 8}, {'r', 2}, {'g', 2}, {'y', 2},
        {'b', 2},  {'z', 3},  {'0', 2},  {'o', 1},  {'h', 1}, {'M', 2}, {'N', 1}};
    int total = 0;
    for (const auto& [c, weight] : kWeights) total += weight;
    std::string script;
    while (int(script.size()) < turns) {
        int pick = int(random() % unsigned(total));
        for (const auto& [c, weight] : kWeights) {
            if (pick < weight) {
                script += c;
                break;
            }
            pick -= weight;
        }
    }
    return script;
}

// A board of width x height cells walled round, with players and every kind of tile
// scattered over floor: emitters and laser switches for beams, conveyors and their
// switches, keys and doors, boxes, holes, crumbling and cracked floor, targets, exits,
// ledges, and a dozen diamonds, so that the status line's count goes below ten. With
// playersAtTheBottom, the players start in the lowest row but one.
Grid randomBoard(std::mt19937& random, int width, int height, int players,
                 bool playersAtTheBottom) {
    Grid rows(height, std::string(width, '#'));
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) rows[y][x] = '-';
    const std::pair<char, int> kScattered[] = {
        {'P', players}, {'D', 12}, {'o', 10}, {'Z', 3}, {'L', 2}, {'S', 2}, {'2', 3},
        {'4', 3},       {'6', 3},  {'8', 3},  {'r', 1}, {'g', 1}, {'y', 1}, {'b', 1},
        {'Q', 1},       {'R', 1},  {'G', 1},  {'H', 1}, {'J', 1}, {'K', 1}, {'B', 1},
        {'V', 1},       {'.', 6},  {'f', 4},  {'k', 3}, {'T', 4}, {'*', 1}, {'O', 1},
        {'E', 1},       {'x', 1},  {'=', 2},  {'#', 6}, {'_', 2}};
    std::vector<std::pair<int, int>> floor; // the free cells, in a random order
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) floor.push_back({x, y});
    std::shuffle(floor.begin(), floor.end(), random);
    std::size_t next = 0;
    for (const auto& [c, count] : kScattered)
        for (int k = 0; k < count && next < floor.size(); ++k, ++next)
            rows[floor[next].second][floor[next].first] = c;
    if (playersAtTheBottom) {
        for (std::string& row : rows) std::replace(row.begin(), row.end(), 'P', '-');
        for (int k = 0; k < players; ++k) rows[height - 2][1 + 2 * k] = 'P';
    }
    return rows;
}

std::vector<Playthrough> runs() {
    std::vector<Playthrough> all;
    std::mt19937 random(20240613);
    for (int number = 1; number <= 11; ++number)
        all.push_back({"built-in map " + std::to_string(number),
                       number,
                       {},
                       randomScript(random, TARVO_REDRAW_TURNS)});
    struct Generated {
        const char* name;
        int width, height, players;
        bool playersAtTheBottom;
    } generated[] = {
        {"a small board, one player", 15, 11, 1, false},
        {"a full board, four players", 22, 14, 4, false},
        {"a board wider than the screen", 31, 10, 2, false},
        // Its lowest rows lie under the status line, and the players start there.
        {"a board reaching into the status line", 16, 24, 3, true},
    };
    for (const Generated& g : generated)
        all.push_back({g.name, 0,
                       randomBoard(random, g.width, g.height, g.players, g.playersAtTheBottom),
                       randomScript(random, TARVO_REDRAW_TURNS)});
    return all;
}

class Redrawing : public ScreenTest {
  protected:
    static std::vector<std::uint8_t> screen() {
        const std::uint8_t* pixels = host::framebuffer();
        return {pixels, pixels + host::kScreenWidth * host::kScreenHeight};
    }

    // A digest of the screen, eight pixels at a time.
    static std::uint64_t screenDigest() {
        const std::uint8_t* pixels = host::framebuffer();
        std::uint64_t digest = 14695981039346656037u;
        for (int at = 0; at < host::kScreenWidth * host::kScreenHeight; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, pixels + at, sizeof word);
            digest = (digest ^ word) * 1099511628211u;
        }
        return digest;
    }

    // Plays run from a fresh start as the main loop does, drawing after every turn by
    // redraw, and returns the screen's digest after each turn. Stops after turns turns,
    // leaving the screen as it is then.
    static std::vector<std::uint64_t> play(const Playthrough& run, Redraw redraw,
                                           std::size_t turns = std::string::npos) {
        freshStart();
        if (run.builtinMap != 0) {
            selectBuiltinPack();
            getGamefile_Info();
        } else {
            useGridPack(run.grid);
        }
        int number = run.builtinMap != 0 ? run.builtinMap : 1;
        EXPECT_EQ(startMap(number), 0) << run.name;
        loadPalette();
        drawMap(1);
        std::vector<std::uint64_t> digests;
        for (char c : run.script) {
            if (digests.size() == turns) break;
            if (c == 'M') {
                FBCenterInfo("GEWONNEN", 80, ColourWhite, ColourDarkBlue, 0);
                continue;
            }
            if (c == 'N') {
                mainMenu(1);
                continue;
            }
            std::uint16_t key = KeyNone;
            EXPECT_TRUE(keyFromMoveChar(c, key));
            rccode = key;
            if (key == Key0) toggleBackground();
            Play();
            if (doexit != kRunning) { // the main loop's message, then the map again
                FBCenterInfo(doexit == kMapSolved ? "GEWONNEN" : "VERLOREN", 80, ColourWhite,
                             ColourDarkBlue, 0);
                doexit = kRunning;
                EXPECT_EQ(startMap(number), 0);
            }
            if (redraw == Redraw::AsTheGameDoes) {
                drawMap(0);
            } else {
                resetBoardView();
                resetCellCache();
                drawMap(1);
            }
            digests.push_back(screenDigest());
        }
        return digests;
    }
};

TEST_F(Redrawing, EveryTurnLeavesTheScreenAsAFullRepaintFromNothingDoes) {
    for (const Playthrough& run : runs()) {
        std::vector<std::uint64_t> redrawn = play(run, Redraw::AsTheGameDoes);
        std::vector<std::uint64_t> repainted = play(run, Redraw::RepaintFromNothing);
        ASSERT_EQ(redrawn.size(), repainted.size()) << run.name;
        EXPECT_GT(redrawn.size(), std::size_t(TARVO_REDRAW_TURNS) * 8 / 10) << run.name;
        std::size_t turn = 0;
        while (turn < redrawn.size() && redrawn[turn] == repainted[turn]) ++turn;
        if (turn == redrawn.size()) continue;
        // The first turn that differs: find its first pixel that differs.
        play(run, Redraw::AsTheGameDoes, turn + 1);
        std::vector<std::uint8_t> mine = screen();
        play(run, Redraw::RepaintFromNothing, turn + 1);
        std::vector<std::uint8_t> theirs = screen();
        std::size_t at = 0;
        while (at < mine.size() && mine[at] == theirs[at]) ++at;
        ADD_FAILURE() << run.name << ": after turn " << turn + 1 << " of \"" << run.script
                      << "\" pixel (" << at % host::kScreenWidth << ", " << at / host::kScreenWidth
                      << ") is " << int(mine[at]) << ", a repaint's " << int(theirs[at]);
    }
}

} // namespace
