// One font file drawn with FreeType into the palette screen by threshold: a pixel
// covered at least half by a glyph takes the text's colour. Only built with FreeType.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace host::detail {

// One glyph as drawn: its pixels, where they lie from the pen on the line's top, and how
// far the pen then moves.
struct GlyphImage {
    int left = 0; // of the first column, from the pen
    int top = 0;  // of the first row, from the top of the size-high line
    int width = 0;
    int rows = 0;
    long advance = 0;      // in 1/64 pixel
    std::vector<bool> ink; // width * rows, row by row from the top: covered at least half
};

class FreeTypeFont {
  public:
    FreeTypeFont() = default;
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;
    ~FreeTypeFont();

    // Opens a scalable font file; a receiver font takes its share of the size.
    bool open(const std::string& path, std::string& error);
    // Sizes the font as a receiver font of the percent: its pixel size (em) is that share
    // of the size, its line in the middle of the size's rows. 0 sizes any font's line,
    // from ascender to descender, size pixels high.
    void setPercent(int percent);
    // The font's family and style, as fontconfig names them.
    std::string family() const;
    std::string style() const;
    // "Family Style, version" from the font's names.
    std::string description() const;
    // The font's copyright and licence notices, as its names give them ("" if none).
    std::string notices() const;

    // Width of a Latin-1 text in pixels; draws it with the line's top left at (x, y) when
    // draw is set.
    int run(int x, int y, int size, const char* text, std::uint8_t colour, bool draw);
    // The glyph of a Latin-1 character at size; false when the font cannot give it.
    bool glyph(int size, unsigned char code, GlyphImage& image);

  private:
    bool setSize(int size);
    // The top of the glyph loaded last, from the top of the line.
    int glyphTop(int size) const;

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    int size_ = 0;
    int percent_ = 0; // of a receiver font; 0 for any other
};

} // namespace host::detail
