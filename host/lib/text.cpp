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
#include "freetypefont.h"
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
using detail::FreeTypeFont;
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
