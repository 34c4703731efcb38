// The host's text: FreeType with a font file (the first receiver font that fontconfig
// finds, unless one is chosen), or the built-in bitmap font. Texts are Latin-1. Glyphs go
// into the palette screen by threshold: a pixel covered at least half by the glyph takes
// the colour, any other keeps what is under it, so no colour outside the palette is ever
// needed.
#include <cstdio>
#include <memory>
#include <mutex>

#include "bitmapfont.h"
#include "host.h"
#include "hostlib.h"
#include "internal.h"

#ifdef TARVO_WITH_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif
#ifdef TARVO_WITH_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace host {
namespace {

// The game's screens were laid out for a receiver's narrow font: " %02d " at size 30
// within the 35-pixel pitch of the map boxes, lines of 55 characters at size 40 from
// x 110. Liberation Sans Narrow at 62 % of the size fits them all inside the safe area;
// DejaVu Sans, much wider, only at 45 %.
constexpr ReceiverFont kReceiverFonts[] = {
    {"Liberation Sans Narrow", "Regular",
     "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf", 62},
    {"DejaVu Sans", "Book", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 45},
};

#ifdef TARVO_WITH_FREETYPE
// One font file opened with FreeType.
class FreeTypeFont {
  public:
    ~FreeTypeFont() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }

    bool open(const std::string& path, std::string& error) {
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
        std::string family = face_->family_name != nullptr ? face_->family_name : "";
        std::string style = face_->style_name != nullptr ? face_->style_name : "";
        for (const ReceiverFont& known : kReceiverFonts)
            if (family == known.family && style == known.style) percent_ = known.percent;
        return true;
    }

    // Width of the text in pixels; draws it when draw is set.
    int run(int x, int y, int size, const char* text, std::uint8_t colour, bool draw) {
        if (!setSize(size)) return 0;
        const FT_Size_Metrics& metrics = face_->size->metrics;
        // The font's line, from ascender to descender, in the middle of the size-high line.
        int ascender = int((metrics.ascender + 32) >> 6);
        int line = int((metrics.ascender - metrics.descender + 32) >> 6);
        int baseline = y + (size - line) / 2 + ascender;
        long pen = 0; // 26.6 fixed point
        for (const char* p = text; *p != '\0'; ++p) {
            FT_ULong code = static_cast<unsigned char>(*p); // Latin-1 is Unicode's first 256
            FT_Int32 flags = draw ? FT_LOAD_RENDER : FT_LOAD_DEFAULT;
            if (FT_Load_Char(face_, code, flags) != 0) continue;
            FT_GlyphSlot slot = face_->glyph;
            if (draw)
                paintGlyph(x + int((pen + 32) >> 6) + slot->bitmap_left,
                           baseline - slot->bitmap_top, slot->bitmap, colour);
            pen += slot->advance.x;
        }
        return int((pen + 32) >> 6);
    }

  private:
    // A receiver font takes its share of the size as its pixel size (em); any other font's
    // line, from ascender to descender, is size pixels high.
    bool setSize(int size) {
        if (size == size_) return true;
        FT_Error failed = 0;
        if (percent_ > 0) {
            failed = FT_Set_Pixel_Sizes(face_, 0, FT_UInt((size * percent_ + 50) / 100));
        } else {
            FT_Size_RequestRec request{};
            request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
            request.height = FT_Long(size) * 64;
            failed = FT_Request_Size(face_, &request);
        }
        if (failed != 0) return false;
        size_ = size;
        return true;
    }

    static void paintGlyph(int left, int top, const FT_Bitmap& bitmap, std::uint8_t colour) {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* line = bitmap.buffer + long(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                bool covered = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                   ? (line[column / 8] & (0x80 >> (column % 8))) != 0
                                   : line[column] >= 128;
                if (covered) detail::paintPixel(left + int(column), top + int(row), colour);
            }
        }
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int size_ = 0;
    int percent_ = 0; // of a receiver font; 0 for any other
};
#else
// Without FreeType no font file can be used.
class FreeTypeFont {
  public:
    bool open(const std::string&, std::string& error) {
        error = "this build has no FreeType: only the built-in font is available";
        return false;
    }
    int run(int, int, int, const char*, std::uint8_t, bool) { return 0; }
};
#endif

enum class Choice { Default, Builtin, File };

std::mutex fontLock;
Choice choice = Choice::Default;
std::unique_ptr<FreeTypeFont> font; // the open font file, null for the built-in font
std::string fontPath;

// Opens the default font on first use: the first receiver font found, else the built-in
// font. The search is made once.
void settleDefault() {
    if (choice != Choice::Default) return;
    static const std::string found = defaultFontFile();
    choice = Choice::Builtin;
    if (found.empty()) return;
    auto opened = std::make_unique<FreeTypeFont>();
    std::string error;
    if (!opened->open(found, error)) return;
    font = std::move(opened);
    fontPath = found;
    choice = Choice::File;
}

} // namespace

std::span<const ReceiverFont> receiverFonts() {
    return kReceiverFonts;
}

std::string fontFile(const ReceiverFont& wanted) {
#ifdef TARVO_WITH_FONTCONFIG
    std::string found;
    if (FcInit() == FcFalse) return found;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        FcFini();
        return found;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(wanted.style));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    auto is = [&](const char* property, const char* value) {
        FcChar8* text = nullptr;
        return FcPatternGetString(match, property, 0, &text) == FcResultMatch &&
               std::string(reinterpret_cast<const char*>(text)) == value;
    };
    FcChar8* file = nullptr;
    // fontconfig offers some font for any request: take only the font itself.
    if (match != nullptr && is(FC_FAMILY, wanted.family) && is(FC_STYLE, wanted.style) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        found = reinterpret_cast<const char*>(file);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcFini(); // only the file is kept: fontconfig's memory goes back
    return found;
#elif defined(TARVO_WITH_FREETYPE)
    std::FILE* probe = std::fopen(wanted.file, "rb");
    if (probe == nullptr) return "";
    std::fclose(probe);
    return wanted.file;
#else
    (void)wanted;
    return "";
#endif
}

std::string defaultFontFile() {
    for (const ReceiverFont& candidate : kReceiverFonts) {
        std::string file = fontFile(candidate);
        if (!file.empty()) return file;
    }
    return "";
}

bool useFontFile(const std::string& path, std::string& error) {
    auto opened = std::make_unique<FreeTypeFont>();
    if (!opened->open(path, error)) return false;
    std::lock_guard<std::mutex> guard(fontLock);
    font = std::move(opened);
    fontPath = path;
    choice = Choice::File;
    return true;
}

void useBuiltinFont() {
    std::lock_guard<std::mutex> guard(fontLock);
    font.reset();
    fontPath.clear();
    choice = Choice::Builtin;
}

std::string fontName() {
    std::lock_guard<std::mutex> guard(fontLock);
    settleDefault();
    return font ? fontPath : "built-in";
}

void detail::resetText() {
    std::lock_guard<std::mutex> guard(fontLock);
    font.reset();
    fontPath.clear();
    choice = Choice::Default;
}

} // namespace host

using namespace host;

extern "C" int FBDrawString(int x, int y, int size, const char* text, int colour, int background) {
    detail::record("FBDrawString", {x, y, size, colour, background}, text);
    if (text == nullptr || size <= 0) return 0;
    std::lock_guard<std::mutex> guard(fontLock);
    settleDefault();
    auto measure = [&] {
        return font ? font->run(x, y, size, text, 0, false) : detail::bitmapTextWidth(size, text);
    };
    int width = measure();
    // Below the screen a text is only measured.
    if (y >= kScreenHeight) return width;
    if (background != 0) detail::fillRect(x, y, width, size, std::uint8_t(background));
    if (font)
        font->run(x, y, size, text, std::uint8_t(colour), true);
    else
        detail::drawBitmapText(x, y, size, text, std::uint8_t(colour), detail::paintPixel);
    return width;
}
