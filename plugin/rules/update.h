// The board update pass: the board's own clockwork, run first in every turn.
#pragma once

#include <cstdint>

#include "board/mapstate.h"

// What the update pass remembers between turns, outside the board record: undo does not
// restore it, and starting a map sets it to all zeros.
struct RuleState {
    std::uint8_t lastLaserCount;    // laser-switch occupancy at the last change; 255 forces one
    std::uint8_t lastConveyorCount; // conveyor-switch occupancy at the last change
    std::uint8_t exitsOpen;         // 1 once the pass has opened the exits
};

// One pass over board: doors, at most one box event, laser switches, conveyor switches,
// exits.
void processTiles(MapState& board, RuleState& rules);
