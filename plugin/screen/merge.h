// MergeImage: how a cell's picture is built up from the tile images, one over the other.
#pragma once

#include <cstdint>

// Values of an image with a meaning of their own when merged.
inline constexpr std::uint8_t kSeeThrough = 0;   // shows what lies below, or the background
inline constexpr std::uint8_t kRecolourable = 2; // takes the merge's colour (white without one)
// The merge colour that leaves the recolourable value white.
inline constexpr int kNoRecolour = -1;

// Merges length bytes of source into destination: a see-through source byte keeps a
// destination byte above 1 and turns 0 or 1 into the current backgroundIndex; the
// recolourable value becomes colour (its low 8 bits), or stays 2 with kNoRecolour; any
// other value is copied. One pass, no allocation.
void MergeImage(std::uint8_t* destination, const std::uint8_t* source, unsigned length, int colour);
