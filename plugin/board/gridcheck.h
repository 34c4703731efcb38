// Which grids the game can play: the limits of the board record, checked on a grid
// chunk's payload before the loader copies it. Header-only, so that the text-pack
// compiler names the same faults at the cells that cause them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/tiles.h"

enum class GridFault : std::uint8_t {
    Short,                   // the payload ends before width, height and the cells
    NoCells,                 // width or height 0
    TooManyCells,            // more than kMaxCells
    NoTile,                  // a cell of code 30 or 31
    TooManyPlayers,          // a fifth start marker
    TooManyLaserSwitches,    // a fifth laser switch
    TooManyConveyorSwitches, // a fifth conveyor switch
    TooManyTargets,          // a 51st target
    NoPlayer,                // no start marker
};

// Calls report(fault, cell) for every reason the game refuses the grid chunk payload of
// length bytes: cell is the index of the cell that breaks a limit, or -1 when the grid
// as a whole does. Returns true when the grid fits the record. The counts see the whole
// cell byte, as the loader does.
template <typename Report>
constexpr bool checkGrid(const std::uint8_t* payload, std::size_t length, Report&& report) {
    if (length < 2) {
        report(GridFault::Short, -1);
        return false;
    }
    std::size_t cellCount = std::size_t(payload[0]) * payload[1];
    if (cellCount == 0) {
        report(GridFault::NoCells, -1);
        return false;
    }
    if (cellCount > std::size_t(kMaxCells)) {
        report(GridFault::TooManyCells, -1);
        return false;
    }
    if (length < 2 + cellCount) {
        report(GridFault::Short, -1);
        return false;
    }
    bool fits = true;
    int markers = 0, laserSwitches = 0, conveyorSwitches = 0, targets = 0;
    auto fault = [&](GridFault f, std::size_t cell) {
        report(f, int(cell));
        fits = false;
    };
    for (std::size_t j = 0; j < cellCount; ++j) {
        std::uint8_t b = payload[2 + j];
        if ((b & kTileMask) >= kTileCount) fault(GridFault::NoTile, j);
        if ((b & kStartMarker) == kStartMarker && ++markers == kMaxPlayers + 1)
            fault(GridFault::TooManyPlayers, j);
        if (b == LaserSwitch && ++laserSwitches == kMaxSwitches + 1)
            fault(GridFault::TooManyLaserSwitches, j);
        if (b == ConveyorSwitch && ++conveyorSwitches == kMaxSwitches + 1)
            fault(GridFault::TooManyConveyorSwitches, j);
        if (b == Target && ++targets == kMaxTargets + 1) fault(GridFault::TooManyTargets, j);
    }
    if (markers == 0) {
        report(GridFault::NoPlayer, -1);
        fits = false;
    }
    return fits;
}

// True when the game can play the grid chunk payload of length bytes.
constexpr bool gridFitsRecord(const std::uint8_t* payload, std::size_t length) {
    return checkGrid(payload, length, [](GridFault, int) {});
}
