// What can ever happen on one map, worked out before a search: the bytes each cell can
// hold, where a box can stand and travel, where a player can be. Every fact is an
// over-approximation: it may allow more than play ever reaches, never less, so that the
// state key built on it is exact and the pruning rules built on it (pruning.h) never cut a
// solvable map. The one exception is fillStage, an order that the guesses (guesses.h)
// follow, kept here because it is worked out once for the map.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/cells.h"
#include "board/mapstate.h"

// What one cell can become.
struct CellFacts {
    std::uint32_t tiles = 0;  // bit t set: the cell can show tile code t
    bool box = false;         // a box can stand on it
    bool beamH = false;       // a horizontal beam can cross it
    bool beamV = false;       // a vertical beam can cross it
    bool player = false;      // a player can stand on it
    int boxToTarget = -1;     // a box's moves from here to the nearest target; -1: none
    bool carriedOnto = false; // a conveyor can set a box onto it, whoever stands there
    bool canHaveTile(int tile) const { return (tiles >> tile) & 1u; }
};

struct MapFacts {
    int cellCount = 0;
    std::vector<CellFacts> cells;
    // By cell: the value by which the search breaks ties between cells (cellTies, ties.h),
    // the same however the board is turned or mirrored.
    std::vector<std::uint64_t> cellTie;
    // By cell: the neighbouring cell in each direction (in the order of Dir), -1 where a
    // step leaves the board; neighbour's answers, looked up rather than worked out, for
    // the walks that the rules and guesses take many times a state.
    std::vector<std::array<std::int16_t, 4>> around;
    // The cell next to cell in direction dir, as neighbour tells; -1 for cell -1.
    int next(int cell, Dir dir) const {
        return cell < 0 ? -1 : around[std::size_t(cell)][std::size_t(dir)];
    }
    // The registered targets, the cells that can be an exit (open or closed) and the cells
    // a box can ever stand on.
    std::vector<int> targets;
    std::vector<int> exitCells;
    std::vector<int> boxCells;
    // For each registered target, in the order of targets: a box's moves from each cell to
    // that target, -1 where none leads.
    std::vector<std::vector<int>> toTarget;
    // By cell: the cells a box there can move to in one turn (pushed, carried or shoved);
    // none from a cell where no box can ever stand.
    std::vector<std::vector<int>> boxNext;
    // By cell: a bit for each cell that a box there can ever be moved to (boxNext, step
    // by step), itself included.
    std::vector<std::vector<std::uint64_t>> boxReach;
    // For each registered target, in the order of targets: when it is best filled, 0 for
    // the first. A box pushed into a nook of targets blocks the way to the targets behind
    // it: these have lower stages. All 0 on a map with conveyors or no box to start from.
    // A guide (fillRounds), not a fact: no rule relies on it.
    std::vector<int> fillStage;
    // Some cell can show a conveyor: a box can move without a push.
    bool conveyors = false;
    // A room that holds every target, entered only through one cell outside it (its
    // entrance): boxes come in one at a time. -1 when the map has none, or has conveyors.
    int roomEntrance = -1;
    // Without conveyors, a box moves only when pushed, and the players cannot pass it.
    // For a box on each cell (the box cell first, then the cell, cellCount each): which of
    // the areas round it that the players' cells fall into without it holds that cell
    // (1 to 4; 0 for none of them). For a box on each cell: a bit for each area from which
    // players pushing it alone, on a board with no other box, can take it to a target.
    // Empty on a map with conveyors.
    std::vector<std::uint8_t> sideOf;
    std::vector<std::uint8_t> liveFrom;
    // For each registered target, in the order of targets: the pushes that take a box from
    // each cell, pushed from each area round it (cell * 5 + area), to that target on a board
    // with no other box; -1 where none does. Empty on a map with conveyors.
    std::vector<std::vector<int>> sidePushes;
    std::vector<char> inRoom; // by cell: in the room

    // Every byte the cell can hold, its starting byte first.
    std::vector<std::uint8_t> values(const MapState& start, int cell) const;
};

// How much of the facts to work out: all of them, or (Plain) only what a board can ever
// show, where boxes and players can be and the boxes' moves to the targets, leaving out
// what guides a search (fillStage, roomEntrance, sideOf, liveFrom, sidePushes and inRoom
// stay empty, roomEntrance -1): the check's reach warnings read no more, at a fraction of
// the cost.
enum class FactsDepth { Full, Plain };

// The facts of a map about to be played from start (as startMap leaves it).
MapFacts analyseMap(const MapState& start, FactsDepth depth = FactsDepth::Full);

// Whether undo can bring about a state that no other turns can. Undo takes the board back
// to before the last step, but not the update pass's memory of the switches: after a step
// onto or off a switch is taken back, the next pass sees a change and switches the beams
// or reverses the conveyors, with nothing on the switch that would. On a map with a laser
// switch, or with a conveyor switch and conveyors, a search without undo proves nothing
// about play with it.
bool undoCanMatter(const MapFacts& facts);

// The fewest steps from any of the cells from to each cell, over the cells a player can
// stand on, boxes and doors not counted; -1 where none leads.
std::vector<int> playerWalk(const MapState& start, const MapFacts& facts,
                            const std::vector<int>& from);

// Whether a pushed box, or a stepping player, may enter a cell showing tile: asked of the
// game's own move check on a small board. Conveyors lead on and count as enterable.
bool boxMayEnter(int tile);
bool playerMayEnter(int tile);
// The tile codes for which test answers true, a bit each (bit t for tile code t).
std::uint32_t tilesWhere(bool (*test)(int));
