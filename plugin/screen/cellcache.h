// The picture of a board cell: composed from the tile images once, then kept in a cache
// of fixed size, so that a redraw copies pictures instead of merging images. Pictures are
// palette indices on the current background: a new background makes new pictures, while
// new colours for the palette's entries need none.
#pragma once

#include <cstdint>

#include "screen/images.h"

// What stands on a cell over its byte: no player (0), or player k (0 red to 3 blue) drawn
// in its dark shade (1 + 2k) or, being the current player, in its bright shade (2 + 2k).
inline constexpr int kNoPlayer = 0;
inline constexpr int kOverlayCount = 1 + 2 * kMaxPlayers;
constexpr int playerOverlay(int player, bool current) {
    return 1 + 2 * player + (current ? 1 : 0);
}

// The cache holds this many pictures, and all its memory stays within kCellCacheBytes: a
// receiver has little to spare. A board showing more distinct cells than that costs
// compositions, never wrong pictures.
inline constexpr int kCellCacheSlots = 160;
inline constexpr unsigned kCellCacheBytes = 96 * 1024;

// Composes in picture the cell with byte cell and overlay on the current backgroundIndex:
// the background, the tile, then a box, the beams and the player.
void composeCell(std::uint8_t cell, int overlay, Image& picture);

// The picture of the cell with byte cell and overlay (kNoPlayer ... kOverlayCount - 1) on
// the current backgroundIndex, as composeCell makes it. It comes from the cache when
// there, else it is composed into the cache, in place of the picture used longest ago
// once every slot is taken. The reference holds until the next call.
const Image& cellPicture(std::uint8_t cell, int overlay);

// Copies cellPicture(cell, overlay) to the screen with its top left corner at (x, y).
void drawCellPicture(int x, int y, std::uint8_t cell, int overlay);

// The number of pictures the cache holds (at most kCellCacheSlots).
int cachedCellCount();

// Empties the cache.
void resetCellCache();
