// Level packs and boards for tests, written as short ASCII grids.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/mapstate.h"

using Bytes = std::vector<std::uint8_t>;
using Grid = std::vector<std::string>;

// Builds pack bytes chunk by chunk.
struct PackBuilder {
    Bytes bytes;

    PackBuilder& chunk(std::uint8_t type, const Bytes& payload);
    PackBuilder& name(const std::string& text);
    PackBuilder& author(const std::string& text);
    // A map chunk: number, then the given sub-chunks.
    PackBuilder& mapChunk(int number, const Bytes& subChunks);
    // A map chunk: number, name chunk, grid chunk (rows in the grid characters).
    PackBuilder& map(int number, const std::string& mapName, const Grid& rows);
    PackBuilder& end();
};

// A pack whose one map, number 1, has a name but no grid: it does not load.
Bytes packWithoutGrid();

// Payload of a grid chunk for rows in the grid characters.
Bytes gridPayload(const Grid& rows);

// Makes bytes the current pack (kept alive by the caller) and scans it.
void usePackBytes(const Bytes& bytes);

// Makes a one-map pack of rows, map number 1, current; it lives until the next call.
void useGridPack(const Grid& rows);

// A board as rows in the grid characters ('?' for a byte without one).
Grid boardRows(const MapState& board);
// The same with the beam flags left out: tiles and boxes only.
Grid tileRows(const MapState& board);

// The beam flags of a board as rows: '-' none, 'h' horizontal, 'v' vertical, '+' both.
Grid beamRows(const MapState& board);
