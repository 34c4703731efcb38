// The built-in font of the host's text, for builds and machines without a font file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace host::detail {

// Width in pixels of a Latin-1 text in a font size pixels high.
int bitmapTextWidth(int size, const char* text);
// Draws a Latin-1 text with the top left of its line at (x, y) through paint, only the
// pixels on the screen: those that the glyphs cover at least half.
void drawBitmapText(int x, int y, int size, const char* text, std::uint8_t colour,
                    const std::function<void(int, int, std::uint8_t)>& paint);

} // namespace host::detail
