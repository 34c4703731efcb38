// The progress file: the last pack played and the highest map reached in it.
#pragma once

#include <cstdint>

// Highest map number (from 1) that the level selection lets the player choose.
extern std::uint8_t highestMap;

// Makes the pack named in the progress file current and sets mapNumber and highestMap;
// without a usable file, the built-in pack from map 1.
void readStatfile();

// Writes the current pack's path and highestMap to the progress file; the result is
// not used by the game.
int writeStatfile();
