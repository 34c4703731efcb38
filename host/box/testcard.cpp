/*
 * Paints the built-in test card pixel by pixel into a row-major buffer of 0xRRGGBB words. Later
 * rules overwrite earlier ones, so the rim and the cross sit on top of the grid, the bars and the
 * ramp.
 */
#include "testcard.h"

#include <cstdlib>

#include "hostlib.h"

namespace box {

std::vector<std::uint32_t> testCard() {
    constexpr int w = host::kScreenWidth;
    constexpr int h = host::kScreenHeight;
    constexpr std::uint32_t kBars[] = {0xBFBFBF, 0xBFBF00, 0x00BFBF, 0x00BF00,
                                       0xBF00BF, 0xBF0000, 0x0000BF, 0x101010};
    constexpr int kGrid = 48;
    constexpr int cx = w / 2, cy = h / 2, radius = 230;
    std::vector<std::uint32_t> card(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t colour = 0x505050;
            int dx = x - cx, dy = y - cy;
            int distance2 = dx * dx + dy * dy;
            bool inside = distance2 < radius * radius;
            if (x % kGrid < 2 || y % kGrid < 2) colour = 0xE0E0E0;
            if (inside) {
                if (y >= cy - 110 && y < cy + 30) {
                    // Eight bars span the circle's width: with cx 360 and radius 230, x 131 gives
                    // bar 0, x 360 gives bar 4 and x 589 gives bar 7.
                    colour = kBars[(x - (cx - radius)) * 8 / (2 * radius)];
                } else if (y >= cy + 30 && y < cy + 90) {
                    // Grey rises from 0 at the circle's left edge: x 360 gives 230*255/460 = 127,
                    // so 0x7F7F7F.
                    std::uint32_t grey = std::uint32_t((x - (cx - radius)) * 255 / (2 * radius));
                    colour = grey << 16 | grey << 8 | grey;
                } else {
                    colour = 0x202020;
                }
            }
            // The circle's rim and the cross at the centre.
            if (std::abs(distance2 - radius * radius) < 2 * radius) colour = 0xFFFFFF;
            // The cross is one pixel wide and is kept out of the bars and the ramp.
            if (inside && (std::abs(dx) < 1 || std::abs(dy) < 1) && (y < cy - 110 || y >= cy + 90))
                colour = 0xFFFFFF;
            card[std::size_t(y) * w + x] = colour;
        }
    }
    return card;
}

} // namespace box
