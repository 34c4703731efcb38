// The board update pass: the board's own clockwork, run first in every turn.
#pragma once

#include <cstdint>

// Rule state of the update pass, outside the record (undo does not restore it);
// the loader sets all three to 0.
extern std::uint8_t lastLaserCount;    // laser-switch occupancy at the last change; 255 forces one
extern std::uint8_t lastConveyorCount; // conveyor-switch occupancy at the last change
extern std::uint8_t exitsOpen;         // 1 once the pass has opened the exits

// One pass: doors, at most one box event, laser switches, conveyor switches, exits.
void processTiles();
