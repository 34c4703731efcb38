// The built-in bitmap font of the host's text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace host::detail {

inline constexpr int kBitmapCellColumns = 6; // 5 columns of glyph, 1 of spacing
inline constexpr int kBitmapCellRows = 10;

// Horizontal advance of one character in a font size pixels high.
int bitmapAdvance(int size);
// Width in pixels of a Latin-1 text in a font size pixels high.
int bitmapTextWidth(int size, const char* text);
// Draws a Latin-1 text with the top left of its line at (x, y) through paint.
void drawBitmapText(int x, int y, int size, const char* text, std::uint8_t colour,
                    const std::function<void(int, int, std::uint8_t)>& paint);

} // namespace host::detail
