// The tile images, 24 x 24 palette indices each, out of which a cell's picture is merged.
#pragma once

#include <array>
#include <cstdint>

#include "board/tiles.h"
#include "screen/merge.h"

inline constexpr int kImageSide = 24;
inline constexpr unsigned kImageSize = kImageSide * kImageSide;

// An image: 24 rows of 24 palette indices, top row first, each row left to right.
using Image = std::array<std::uint8_t, kImageSize>;

// The image of each tile code, or null where a code has none of its own: the hole shows
// the background, keys 6 to 8 take the image of code 5 and doors 23 to 28 those of
// codes 21 and 22, recoloured.
extern const std::array<const Image*, kTileCount> tile;

// Overlays: a box, a box on a target (drawn instead of the target), a player, and the
// horizontal and vertical laser beams.
extern const Image boxImage;
extern const Image boxOnTargetImage;
extern const Image playerImage;
extern const Image beamAcrossImage;
extern const Image beamDownImage;
