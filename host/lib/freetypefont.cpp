/*
 * Loads one scalable font file through FreeType and turns its glyphs into threshold bitmaps that
 * are painted pixel by pixel onto the screen. open must succeed before any other call, because
 * every later member reads face_ without checking it. A receiver font found in receiverFonts()
 * gets a percent that scales its pixel size. Otherwise the whole ascender-to-descender line is
 * fitted to the requested size. setSize remembers the last size, so repeated calls at one size
 * cost nothing, and setPercent clears that memory. run either measures a text or draws it through
 * glyph, keeping the pen in 26.6 fixed point so that rounding does not pile up.
 */
#ifdef TARVO_WITH_FREETYPE
#include "freetypefont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include "hostlib.h"
#include "internal.h"

namespace host::detail {

// The face belongs to the library, so it is freed first.
FreeTypeFont::~FreeTypeFont() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
}

// On failure, whatever was already created stays in library_ or face_, and the destructor frees
// it.
bool FreeTypeFont::open(const std::string& path, std::string& error) {
    if (FT_Init_FreeType(&library_) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
        error = "cannot load the font " + path;
        return false;
    }
    if (!FT_IS_SCALABLE(face_)) {
        error = "the font " + path + " is not scalable";
        return false;
    }
    // When several entries match, the last one wins. When none matches, percent_ keeps its current
    // value.
    for (const ReceiverFont& known : receiverFonts())
        if (family() == known.family && style() == known.style) percent_ = known.percent;
    return true;
}

void FreeTypeFont::setPercent(int percent) {
    percent_ = percent;
    // Clears the remembered size, so the next setSize applies the new percent even at the same
    // size.
    size_ = 0;
}

namespace {

// The first name of the id in English (or in any language when there is none) as text;
// names in UTF-16 lose their high bytes, which the notices never use.
std::string sfntName(FT_Face face, FT_UShort id) {
    std::string found;
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != id) continue;
        bool wide = name.platform_id == TT_PLATFORM_MICROSOFT ||
                    name.platform_id == TT_PLATFORM_APPLE_UNICODE;
        std::string text;
        for (FT_UInt k = wide ? 1 : 0; k < name.string_len; k += wide ? 2 : 1)
            text += char(name.string[k]);
        bool english = name.platform_id == TT_PLATFORM_MICROSOFT
                           ? name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES
                           : name.language_id == TT_MAC_LANGID_ENGLISH;
        if (found.empty() || english) found = text;
        if (english) break;
    }
    return found;
}

} // namespace

std::string FreeTypeFont::family() const {
    return face_->family_name != nullptr ? face_->family_name : "";
}

std::string FreeTypeFont::style() const {
    return face_->style_name != nullptr ? face_->style_name : "";
}

std::string FreeTypeFont::description() const {
    std::string text = family() + " " + style();
    std::string version = sfntName(face_, TT_NAME_ID_VERSION_STRING);
    return version.empty() ? text : text + ", " + version;
}

std::string FreeTypeFont::notices() const {
    std::string copyright = sfntName(face_, TT_NAME_ID_COPYRIGHT);
    std::string licence = sfntName(face_, TT_NAME_ID_LICENSE);
    if (copyright.empty() || licence.empty()) return copyright + licence;
    return copyright + "\n" + licence;
}

bool FreeTypeFont::setSize(int size) {
    if (size == size_) return true;
    FT_Error failed = 0;
    if (percent_ > 0) {
        // The em is rounded to the nearest pixel. For example, size 20 at 75 percent gives (1500 +
        // 50) / 100 = 15 pixels.
        failed = FT_Set_Pixel_Sizes(face_, 0, FT_UInt((size * percent_ + 50) / 100));
    } else {
        // REAL_DIM makes the ascender-to-descender height equal the request, which is given in
        // 26.6 units (size * 64).
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
        request.height = FT_Long(size) * 64;
        failed = FT_Request_Size(face_, &request);
    }
    // On failure size_ keeps its old value, so the next call tries again.
    if (failed != 0) return false;
    size_ = size;
    return true;
}

int FreeTypeFont::glyphTop(int size) const {
    // The font's line, from ascender to descender, in the middle of the size-high line.
    const FT_Size_Metrics& metrics = face_->size->metrics;
    // The metrics are in 26.6, so adding 32 and shifting by 6 rounds to whole pixels.
    int ascender = int((metrics.ascender + 32) >> 6);
    int line = int((metrics.ascender - metrics.descender + 32) >> 6);
    return (size - line) / 2 + ascender - face_->glyph->bitmap_top;
}

bool FreeTypeFont::glyph(int size, unsigned char code, GlyphImage& image) {
    // Latin-1 is Unicode's first 256 characters.
    if (!setSize(size) || FT_Load_Char(face_, code, FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    image.left = slot->bitmap_left;
    image.top = glyphTop(size);
    image.width = int(bitmap.width);
    image.rows = int(bitmap.rows);
    image.advance = slot->advance.x;
    image.ink.assign(std::size_t(image.width) * std::size_t(image.rows), false);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* line = bitmap.buffer + long(row) * bitmap.pitch;
        // A MONO bitmap packs eight pixels per byte, most significant bit first. Grey bitmaps use
        // one byte per pixel, and 128 out of 255 counts as covered.
        for (unsigned column = 0; column < bitmap.width; ++column)
            image.ink[row * bitmap.width + column] =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                    ? (line[column / 8] & (0x80 >> (column % 8))) != 0
                    : line[column] >= 128;
    }
    return true;
}

int FreeTypeFont::run(int x, int y, int size, const char* text, std::uint8_t colour, bool draw) {
    if (!setSize(size)) return 0;
    long pen = 0; // 26.6 fixed point
    GlyphImage image;
    for (const char* p = text; *p != '\0'; ++p) {
        auto code = static_cast<unsigned char>(*p);
        if (draw) {
            // A character the font cannot give is skipped and does not move the pen.
            if (!glyph(size, code, image)) continue;
            // Only the pen is rounded, here, for each glyph. For example, a pen of 1000 in 26.6
            // lands at (1032 >> 6) = 16 pixels.
            int left = x + int((pen + 32) >> 6) + image.left, top = y + image.top;
            for (int row = 0; row < image.rows; ++row)
                for (int column = 0; column < image.width; ++column)
                    if (image.ink[std::size_t(row * image.width + column)])
                        paintPixel(left + column, top + row, colour);
            pen += image.advance;
        } else {
            // When measuring, nothing is rendered; only the advance is needed.
            if (FT_Load_Char(face_, code, FT_LOAD_DEFAULT) != 0) continue;
            pen += face_->glyph->advance.x;
        }
    }
    return int((pen + 32) >> 6);
}

} // namespace host::detail
#endif
