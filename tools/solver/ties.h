// Ties broken alike however a map is turned or mirrored. Where the guess finds several
// states, or several ways, equally good, the search must not take the first in the order
// of the cells: that order changes when the board is turned, and with it what the search
// finds. The ties are broken by the map's shape instead.
#pragma once

#include <cstdint>
#include <vector>

#include "board/mapstate.h"
#include "solver/mapfacts.h"

// A well mixed 64-bit value of x.
std::uint64_t mixBits(std::uint64_t x);

// By cell: a value that the map's shape gives it, the same in every orientation: its tile,
// and its walks from the exits, the players' starts and the boxes' starts. Cells that none
// of these tell apart share a value.
std::vector<std::uint64_t> cellTies(const MapState& start, const MapFacts& facts);
