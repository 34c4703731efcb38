// The glyph tables of the built-in font: each size the game draws, rasterized once from a
// font file by tarvo-fontgen (host/fontgen) into bitmapglyphs.cpp, which is kept in the
// repository so that every build draws the same pixels without FreeType or a font file.
#pragma once

#include <cstdint>

#include "hostlib.h"

namespace host::detail {

// One glyph at one size, placed as the window's text places it.
struct BitmapGlyph {
    std::int16_t left; // of its first column, from the pen
    std::int16_t top;  // of its first row, from the top of the size-high line
    std::uint8_t width;
    std::uint8_t rows;
    std::uint16_t advance; // of the pen, in 1/64 pixel
    std::uint32_t ink;     // the bit of the size's ink where its rows begin
};

// The glyphs of one size. Ink is a stream of bits, six to a character of the base64
// alphabet, the first bit the highest; a glyph's rows follow each other without gaps, a
// set bit a pixel that the glyph covers at least half.
struct BitmapSize {
    int size;
    const BitmapGlyph* glyphs; // 256, by Latin-1 code
    const char* ink;
};

// The characters of the ink, each for six bits: the first for 0, the last for 63.
inline constexpr char kInkDigits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr int kInkBitsPerDigit = 6;

extern const BitmapSize kBitmapSizes[]; // by growing size
extern const int kBitmapSizeCount;
// The font file the tables were rasterized from, and the share of the size it took.
extern const ReceiverFont kBitmapFontOrigin;

} // namespace host::detail
