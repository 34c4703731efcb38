// Loading one map of the current pack into a board record.
#pragma once

#include "board/mapstate.h"

// Results of loadMap.
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadNoSuchMap = -1; // no map chunk with that number
// No usable grid: missing, short, or beyond the record's limits.
inline constexpr int kLoadNoGrid = -2;

// Loads map number of the current pack (0: the first map chunk, whatever its number)
// into board: its grid with the start markers taken out, the players, the registered
// switches and targets, the item counters, and no moves or undos yet. The pack fields
// stay. Starting play on it (rule state, beams, undo copy) is startMap's work.
int loadMap(MapState& board, int number);
