/*
 * Copies the game's fixed colour table into the framebuffer palette, then applies it.
 */
#include "screen/palette.h"

#include "host/host.h"

void loadPalette() {
    for (int index = 0; index < kPaletteSize; ++index) {
        const Rgb& rgb = kPalette[index];
        FBSetColor(index, rgb.red, rgb.green, rgb.blue);
    }
    FBSetupColors();
}
