/*
 * Lays one tile image over the bytes already in a cell's picture, in place, one byte at a time.
 */
#include "screen/merge.h"

#include "host/settings.h"
#include "screen/palette.h"

void MergeImage(std::uint8_t* destination, const std::uint8_t* source, unsigned length,
                int colour) {
    for (unsigned i = 0; i < length; ++i) {
        std::uint8_t s = source[i];
        if (s == kSeeThrough) {
            // Only 0 and 1 count as empty here, so a byte painted by a lower image shows through.
            if (destination[i] <= ColourBlack) destination[i] = settings.backgroundIndex;
        } else if (s == kRecolourable) {
            destination[i] =
                colour == kNoRecolour ? kRecolourable : static_cast<std::uint8_t>(colour);
        } else {
            destination[i] = s;
        }
    }
}
