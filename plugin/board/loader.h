// Loading one map of the current pack into a board record.
#pragma once

#include "board/chunk.h"
#include "board/gridcheck.h"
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
        kNotFound, // no map chunk with that number
        kNoGrid,   // the map chunk has no grid chunk before the end chunk
        kBadGrid,  // a grid that the record cannot hold: checkGrid (gridcheck.h) says why
    } kind = kMapOk;
    Chunk grid{};      // kBadGrid: the grid chunk refused, inside the pack's bytes
    GridFault fault{}; // kBadGrid: the first reason checkGrid gives
    int cell = -1;     // its cell, -1 when the grid as a whole breaks a limit
};

// Loads map number of pack (0: the first map chunk, whatever its number) into board: its grid with
// the start markers taken out, the players, the registered switches and targets, the item counters,
// and no moves or undos yet. The pack fields stay. Starting play on it (rule state, beams, undo
// copy) is startMap's work. why, when given, tells what refused the map.
int loadMap(MapState& board, PackView pack, int number, MapProblem* why = nullptr);
