// The tile images, 24 x 24 palette indices each, and MergeImage, which builds a cell's
// picture out of them.
#pragma once

#include <array>
#include <cstdint>

#include "board/tiles.h"

inline constexpr int kImageSide = 24;
inline constexpr unsigned kImageSize = kImageSide * kImageSide;

// An image: 24 rows of 24 palette indices, top row first, each row left to right.
using Image = std::array<std::uint8_t, kImageSize>;

// Values of an image with a meaning of their own when merged.
inline constexpr std::uint8_t kSeeThrough = 0;   // shows what lies below, or the background
inline constexpr std::uint8_t kRecolourable = 2; // takes the merge's colour (white without one)
// The merge colour that leaves the recolourable value white.
inline constexpr int kNoRecolour = -1;

// The image of each tile code, or null where a code has none of its own: the hole shows
// the background, keys 6 to 8 take the image of code 5 and doors 23 to 28 those of
// codes 21 and 22, recoloured.
extern const std::array<const Image*, kTileCount> tile;

// Overlays: a box, a box on a target (drawn instead of the target), a player, and the
// horizontal and vertical laser beams.
extern const Image tile20;
extern const Image tile31;
extern const Image tile40;
extern const Image tile80a;
extern const Image tile80b;

// Merges length bytes of source into destination: a see-through source byte keeps a
// destination byte above 1 and turns 0 or 1 into the current backgroundIndex; the
// recolourable value becomes colour (its low 8 bits), or stays 2 with kNoRecolour; any
// other value is copied. One pass, no allocation.
void MergeImage(std::uint8_t* destination, const std::uint8_t* source, unsigned length, int colour);
