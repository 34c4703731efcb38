#include "screen/cellcache.h"

#include <array>
#include <cstring>

#include "host/host.h"
#include "host/settings.h"
#include "screen/palette.h"

namespace {

// A picture's key: the cell byte in the low 8 bits, the overlay above them.
constexpr int kKeyCount = 256 * kOverlayCount;

// The cache. Zero is empty throughout, so it lies in zeroed memory and costs the
// plug-in's file nothing.
struct CellCache {
    std::array<Image, kCellCacheSlots> pictures;
    std::array<std::uint16_t, kCellCacheSlots> keyOf;   // the key each taken slot holds
    std::array<std::uint32_t, kCellCacheSlots> lastUse; // when each slot was last used
    std::array<std::uint8_t, kKeyCount> slotOf;         // 1 + the slot of a key; 0: none
    std::uint32_t clock;                                // counts uses
    std::uint8_t taken;                                 // slots 0 to taken - 1 hold pictures
    std::uint8_t background;                            // the pictures' backgroundIndex
};
static_assert(sizeof(CellCache) <= kCellCacheBytes, "the cache must fit a receiver");
static_assert(kCellCacheSlots < 256, "slots are numbered in a byte");

CellCache cellCache;

// The slot for a new picture: a free one, else the one used longest ago, forgotten.
int freeSlot() {
    if (cellCache.taken < kCellCacheSlots) return cellCache.taken++;
    int oldest = 0;
    for (int slot = 1; slot < kCellCacheSlots; ++slot)
        if (cellCache.lastUse[slot] < cellCache.lastUse[oldest]) oldest = slot;
    cellCache.slotOf[cellCache.keyOf[oldest]] = 0;
    return oldest;
}

} // namespace

void composeCell(std::uint8_t cell, int overlay, Image& picture) {
    std::uint8_t* buffer = picture.data();
    std::memset(buffer, settings.backgroundIndex, kImageSize);
    int code = cell & kTileMask;
    bool box = (cell & kBox) != 0;
    if (isKey(code)) {
        MergeImage(buffer, tile[RedKey]->data(), kImageSize, kDarkShade[keyColour(code)]);
    } else if (code == Target) {
        std::memcpy(buffer, box ? boxOnTargetImage.data() : tile[Target]->data(), kImageSize);
    } else if (isDoor(code)) {
        const Image* image = hasHorizontalBars(code) ? tile[DoorRedA] : tile[DoorRedB];
        MergeImage(buffer, image->data(), kImageSize, kMiddleShade[doorColour(code)]);
    } else if (code < kTileCount && tile[code] != nullptr) {
        MergeImage(buffer, tile[code]->data(), kImageSize, kNoRecolour);
    } // the hole, and codes 30 and 31 that are no tiles, show the background
    if (box && code != Target) MergeImage(buffer, boxImage.data(), kImageSize, kNoRecolour);
    if (cell & kBeamH) MergeImage(buffer, beamAcrossImage.data(), kImageSize, kNoRecolour);
    if (cell & kBeamV) MergeImage(buffer, beamDownImage.data(), kImageSize, kNoRecolour);
    if (overlay > kNoPlayer && overlay < kOverlayCount) {
        int player = (overlay - 1) / 2;
        bool current = (overlay - 1) % 2 != 0;
        int colour = current ? kBrightShade[player] : kDarkShade[player];
        MergeImage(buffer, playerImage.data(), kImageSize, colour);
    }
}

namespace {

// Composes the picture of key into a slot, which it returns. Out of line: a picture
// found in the cache costs a few instructions.
[[gnu::noinline]] int addToCache(int key) {
    int slot = freeSlot();
    composeCell(static_cast<std::uint8_t>(key & 0xFF), key >> 8, cellCache.pictures[slot]);
    cellCache.keyOf[slot] = static_cast<std::uint16_t>(key);
    cellCache.slotOf[key] = static_cast<std::uint8_t>(slot + 1);
    return slot;
}

} // namespace

namespace {

// cellPicture, in line: drawing a cell takes a few instructions more than its copy.
[[gnu::always_inline]] inline const Image& lookUp(std::uint8_t cell, int overlay) {
    if (cellCache.background != settings.backgroundIndex) {
        resetCellCache();
        cellCache.background = settings.backgroundIndex;
    }
    if (static_cast<unsigned>(overlay) >= kOverlayCount) overlay = kNoPlayer;
    int key = overlay << 8 | cell;
    int slot = cellCache.slotOf[key] - 1;
    if (slot < 0) slot = addToCache(key);
    cellCache.lastUse[slot] = ++cellCache.clock;
    return cellCache.pictures[slot];
}

} // namespace

const Image& cellPicture(std::uint8_t cell, int overlay) {
    return lookUp(cell, overlay);
}

void drawCellPicture(int x, int y, std::uint8_t cell, int overlay) {
    FBCopyImage(x, y, kImageSide, kImageSide, lookUp(cell, overlay).data());
}

int cachedCellCount() {
    return cellCache.taken;
}

void resetCellCache() {
    cellCache.slotOf.fill(0);
    cellCache.taken = 0;
    cellCache.clock = 0;
}
