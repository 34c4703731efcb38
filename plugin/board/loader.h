// Loading one map of the current pack into the board record.
#pragma once

// Results of loadMap.
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadNoSuchMap = -1; // no map chunk with that number
inline constexpr int kLoadNoGrid =
    -2; // no usable grid: missing, short, or beyond the record's limits

// Loads map number (0: the first map chunk, whatever its number) into map, resets the
// update pass's rule state, casts the beams and copies map into shadow.
int loadMap(int number);
