// Loading one map of the current pack into a board record.
#pragma once

#include "board/mapstate.h"

// Results of loadMap.
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadNoSuchMap = -1; // no map chunk with that number
// No usable grid: missing, short, or beyond the record's limits.
inline constexpr int kLoadNoGrid = -2;

// Why a map does not load. The game only needs the result; the tools say why.
struct MapProblem {
    enum Kind {
        kMapOk,
        kNotFound,        // no map chunk with that number
        kNoGrid,          // the map chunk has no grid chunk before the end chunk
        kNoSize,          // the grid chunk is too short to hold its width and height
        kNoCells,         // width x height is 0
        kTooManyCells,    // count: width x height, over kMaxCells
        kGridShort,       // count: the cells the grid holds, fewer than width x height
        kBadTile,         // count: the tile code (30 or 31) at column, row (from 0)
        kNoStart,         // no start marker
        kTooManyStarts,   // count: start markers, over kMaxPlayers
        kTooManyLaserSwitches,    // count: over kMaxSwitches
        kTooManyConveyorSwitches, // count: over kMaxSwitches
        kTooManyTargets,          // count: over kMaxTargets
    } kind = kMapOk;
    int count = 0;
    int width = 0, height = 0; // of the grid, once known
    int column = 0, row = 0;
};

// Loads map number of the current pack (0: the first map chunk, whatever its number)
// into board: its grid with the start markers taken out, the players, the registered
// switches and targets, the item counters, and no moves or undos yet. The pack fields
// stay. Starting play on it (rule state, beams, undo copy) is startMap's work.
// why, when given, tells what refused the map.
int loadMap(MapState& board, int number, MapProblem* why = nullptr);
