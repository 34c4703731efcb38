// The built-in font: proportional glyphs, rasterized once from a font file for each size
// the game draws (bitmapglyphs.cpp). A text in a size of the tables is drawn pixel for
// pixel as rasterized; any other size is scaled from the nearest larger size (or the
// largest), a pixel taking the colour when the glyphs cover at least half of it.
#include "bitmapfont.h"

#include <algorithm>
#include <array>
#include <climits>

#include "bitmapglyphs.h"
#include "host.h"
#include "hostlib.h"

namespace host::detail {
namespace {

using Long = long long;

// The six bits of each ink character.
constexpr auto kInkValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (int v = 0; v < 64; ++v)
        values[static_cast<unsigned char>(kInkDigits[v])] = std::uint8_t(v);
    return values;
}();

// The size of the tables that a text of size is drawn from: the smallest that is not
// smaller, else the largest.
const BitmapSize& tableFor(int size) {
    for (int i = 0; i < kBitmapSizeCount; ++i)
        if (kBitmapSizes[i].size >= size) return kBitmapSizes[i];
    return kBitmapSizes[kBitmapSizeCount - 1];
}

bool inked(const BitmapSize& table, const BitmapGlyph& glyph, int column, int row) {
    std::uint32_t bit = glyph.ink + std::uint32_t(row * glyph.width + column);
    std::uint8_t digit = kInkValues[static_cast<unsigned char>(table.ink[bit / kInkBitsPerDigit])];
    return ((digit >> (kInkBitsPerDigit - 1 - int(bit % kInkBitsPerDigit))) & 1) != 0;
}

Long floorDiv(Long a, Long b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

Long ceilDiv(Long a, Long b) {
    return -floorDiv(-a, b);
}

// A pen position in 1/64 pixel of the table's size, in whole pixels of size, rounded;
// in the table's own size the same as rounding the pen.
Long penPixels(Long pen, int size, int tableSize) {
    Long unit = 64LL * tableSize;
    return pen / unit * size + (pen % unit * size + unit / 2) / unit;
}

// Draws the glyph scaled from the table's size to size with its pen at x and the line's
// top at y, inside the screen only. In units of 1/size of a table pixel, the glyph's
// column c covers [(left + c) * size, (left + c + 1) * size) and the pixel dx to the
// right of the pen covers [dx * tableSize, (dx + 1) * tableSize); rows alike.
void drawGlyph(Long x, Long y, int size, const BitmapSize& table, const BitmapGlyph& glyph,
               std::uint8_t colour, const std::function<void(int, int, std::uint8_t)>& paint) {
    const Long s = size, t = table.size;
    // Only the part of the glyph's pixels on the screen.
    Long dx0 = std::max(floorDiv(glyph.left * s, t), -x);
    Long dx1 = std::min(ceilDiv((glyph.left + glyph.width) * s, t), kScreenWidth - x);
    Long dy0 = std::max(floorDiv(glyph.top * s, t), -y);
    Long dy1 = std::min(ceilDiv((glyph.top + glyph.rows) * s, t), kScreenHeight - y);
    // The part of a pixel [p * t, (p + 1) * t) that the glyph's cell from first covers.
    auto overlap = [&](Long p, Long first) {
        return std::min(p * t + t, (first + 1) * s) - std::max(p * t, first * s);
    };
    for (Long dy = dy0; dy < dy1; ++dy) {
        Long r0 = std::max<Long>(floorDiv(dy * t, s) - glyph.top, 0);
        Long r1 = std::min<Long>(ceilDiv(dy * t + t, s) - glyph.top, glyph.rows);
        for (Long dx = dx0; dx < dx1; ++dx) {
            Long c0 = std::max<Long>(floorDiv(dx * t, s) - glyph.left, 0);
            Long c1 = std::min<Long>(ceilDiv(dx * t + t, s) - glyph.left, glyph.width);
            Long covered = 0;
            for (Long r = r0; r < r1; ++r)
                for (Long c = c0; c < c1; ++c)
                    if (inked(table, glyph, int(c), int(r)))
                        covered += overlap(dx, glyph.left + c) * overlap(dy, glyph.top + r);
            if (2 * covered >= t * t) paint(int(x + dx), int(y + dy), colour);
        }
    }
}

} // namespace

int bitmapTextWidth(int size, const char* text) {
    if (size <= 0) return 0;
    const BitmapSize& table = tableFor(size);
    Long pen = 0;
    for (const char* p = text; *p != '\0'; ++p)
        pen += table.glyphs[static_cast<unsigned char>(*p)].advance;
    return int(std::min<Long>(penPixels(pen, size, table.size), INT_MAX));
}

void drawBitmapText(int x, int y, int size, const char* text, std::uint8_t colour,
                    const std::function<void(int, int, std::uint8_t)>& paint) {
    if (size <= 0) return;
    const BitmapSize& table = tableFor(size);
    Long pen = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const BitmapGlyph& glyph = table.glyphs[static_cast<unsigned char>(*p)];
        Long left = x + penPixels(pen, size, table.size);
        // Glyphs reach left of their pen by less than the size: the rest lies past the screen.
        if (left - size >= kScreenWidth) break;
        drawGlyph(left, y, size, table, glyph, colour, paint);
        pen += glyph.advance;
    }
}

} // namespace host::detail

int host::builtinTextWidth(int size, const char* text) {
    return detail::bitmapTextWidth(size, text == nullptr ? "" : text);
}
