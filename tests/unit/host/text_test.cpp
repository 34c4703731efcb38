#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "host/host.h"
#include "hostlib.h"
#include "lib/bitmapglyphs.h"
#ifdef TARVO_WITH_FREETYPE
#include "lib/freetypefont.h"
#endif
#include "receiverfonts.h"
#include "support/tempdir.h"

namespace {

int count(int colour) {
    int n = 0;
    for (int i = 0; i < host::kScreenWidth * host::kScreenHeight; ++i)
        n += host::framebuffer()[i] == colour;
    return n;
}

// The smallest rectangle around every pixel of the colour: x0, y0, x1, y1 inclusive.
std::array<int, 4> bounds(int colour) {
    std::array<int, 4> b{INT_MAX, INT_MAX, -1, -1};
    for (int y = 0; y < host::kScreenHeight; ++y)
        for (int x = 0; x < host::kScreenWidth; ++x)
            if (host::framebuffer()[y * host::kScreenWidth + x] == colour)
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
}

// Each test runs with the built-in font and with each receiver font that is installed.
class Text : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        host::reset();
        std::string unusable = useTestFont(GetParam());
        if (!unusable.empty()) GTEST_SKIP() << unusable;
    }
};

TEST_P(Text, MeasuringBelowTheScreenDrawsNothingAndGivesTheDrawnWidth) {
    int measured = FBDrawString(0, 596, 32, "RECHTS", 0, 0);
    EXPECT_GT(measured, 32);
    EXPECT_EQ(FBDrawString(0, 576 + 32, 32, "RECHTS", 2, 5), measured);
    EXPECT_EQ(count(0), 720 * 576);
    EXPECT_EQ(FBDrawString(100, 100, 32, "RECHTS", 2, 0), measured);
    EXPECT_GT(count(2), 0);
    EXPECT_EQ(FBDrawString(0, 596, 32, "", 0, 0), 0);
    EXPECT_EQ(FBDrawString(0, 596, 0, "RECHTS", 0, 0), 0);
    EXPECT_EQ(FBDrawString(0, 596, 32, nullptr, 0, 0), 0);
    EXPECT_LT(FBDrawString(0, 596, 20, "RECHTS", 0, 0), measured);
}

TEST_P(Text, GlyphsStayInTheirLineAndTakeOnlyTheTextColour) {
    FBFillRect(0, 0, 720, 576, 9);
    int width = FBDrawString(50, 40, 40, "Hgj\xC4\xD6\xDC\xE4\xF6\xFC\xDF", 2, 0);
    auto b = bounds(2);
    EXPECT_GE(b[0], 50);
    EXPECT_GE(b[1], 40);
    EXPECT_LE(b[2], 50 + width);
    EXPECT_LE(b[3], 40 + 40);
    EXPECT_GT(b[3] - b[1], 40 / 3); // from the umlauts' dots down to the descenders
    std::set<int> colours;
    for (int i = 0; i < 720 * 576; ++i) colours.insert(host::framebuffer()[i]);
    EXPECT_EQ(colours, (std::set<int>{2, 9})); // no blending into other entries
}

TEST_P(Text, ABackgroundFillsTheTextsAreaSoThatANewTextCoversTheOld) {
    FBFillRect(0, 0, 720, 576, 9);
    int wide = FBDrawString(200, 300, 20, "Level 10 von 11", 2, 6);
    EXPECT_EQ(bounds(6), (std::array<int, 4>{200, 300, 200 + wide - 1, 319}));
    int glyphs = count(2);
    EXPECT_EQ(count(6) + glyphs, wide * 20);
    int narrow = FBDrawString(200, 300, 20, "1 von 11", 3, 6);
    EXPECT_LT(narrow, wide);
    for (int y = 300; y < 320; ++y)
        for (int x = 200; x < 200 + narrow; ++x)
            EXPECT_NE(host::framebuffer()[y * 720 + x], 2) << x << "," << y;
}

TEST_P(Text, TextIsClippedAtEachEdge) {
    FBDrawString(-10, -10, 60, "WWWW", 2, 4);
    FBDrawString(690, 540, 60, "WWWW", 2, 4);
    auto b = bounds(4);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 719);
    EXPECT_EQ(b[3], 575);
}

INSTANTIATE_TEST_SUITE_P(Fonts, Text, ::testing::Range(-1, int(host::receiverFonts().size())),
                         testFontName);

// Each font is smaller than the size: its line sits in the middle of the size's rows.
using CentredText = Text;

TEST_P(CentredText, TheFontsLineSitsInTheMiddleOfTheSize) {
    FBFillRect(0, 0, 720, 576, 9);
    FBDrawString(50, 40, 100, "\xC4Hgj", 2, 0); // from the umlaut's dots to the descenders
    auto b = bounds(2);
    int above = b[1] - 40, below = 40 + 100 - 1 - b[3];
    // The dots stop a little below the font's ascender.
    EXPECT_GT(above, 100 / 10);
    EXPECT_NEAR(above, below, 100 / 10);
}

INSTANTIATE_TEST_SUITE_P(Fonts, CentredText,
                         ::testing::Range(-1, int(host::receiverFonts().size())), testFontName);

#ifdef TARVO_WITH_FREETYPE
// In each size of its tables the built-in font draws every character as the window draws
// the font file that the tables were made from, pixel for pixel.
TEST(BuiltinFont, DrawsItsSizesAsTheFontFileItWasMadeFrom) {
    const host::ReceiverFont& origin = host::detail::kBitmapFontOrigin;
    std::string file = host::fontFile(origin), error;
    if (file.empty()) GTEST_SKIP() << origin.family << " " << origin.style << " is not installed";
    host::detail::FreeTypeFont font;
    ASSERT_TRUE(font.open(file, error)) << error;
    font.setPercent(origin.percent);
    host::reset();
    host::useBuiltinFont();
    // Every Latin-1 character, the controls that the font has no glyph for among them.
    std::string all;
    for (int code = 1; code < 256; ++code) all += char(code);
    constexpr std::size_t kChunk = 12;
    for (int i = 0; i < host::detail::kBitmapSizeCount; ++i) {
        const int size = host::detail::kBitmapSizes[i].size;
        for (std::size_t first = 0; first < all.size(); first += kChunk) {
            std::string text = all.substr(first, kChunk);
            FBFillRect(0, 0, 720, 576, 0);
            int builtin = FBDrawString(30, 30, size, text.c_str(), 2, 0);
            std::vector<std::uint8_t> drawn(host::framebuffer(), host::framebuffer() + 720 * 576);
            FBFillRect(0, 0, 720, 576, 0);
            int window = font.run(30, 30, size, text.c_str(), 2, true);
            EXPECT_EQ(builtin, window) << "size " << size << " from " << first;
            EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), host::framebuffer()))
                << "size " << size << " from " << first;
        }
    }
}
#endif

// A size between those of the tables, or past the largest, is scaled from the tables:
// the text grows with the size and its glyphs stay in their line.
TEST(BuiltinFont, AnySizeIsDrawnScaled) {
    host::reset();
    host::useBuiltinFont();
    const char* text = "Hgj\xC4\xDF 10";
    const int largest = host::detail::kBitmapSizes[host::detail::kBitmapSizeCount - 1].size;
    const double widthPerSize = double(FBDrawString(0, 600, largest, text, 0, 0)) / double(largest);
    for (int size = 8; size <= 2 * largest; size += 3) {
        FBFillRect(0, 0, 720, 576, 9);
        int width = FBDrawString(10, 10, size, text, 2, 0);
        EXPECT_NEAR(width, widthPerSize * size, 0.1 * size + 2) << size;
        auto b = bounds(2);
        EXPECT_GE(b[0], 10) << size;
        EXPECT_GE(b[1], 10) << size;
        EXPECT_LT(b[2], 10 + width) << size;
        EXPECT_LT(b[3], 10 + size) << size;
        EXPECT_GE(b[3] - b[1], size / 3) << size; // from the umlaut's dots to the descenders
    }
}

TEST(TextFont, AFontFileThatCannotBeLoadedIsRefusedAndTheFontStays) {
    host::reset();
    host::useBuiltinFont();
    std::string error;
    EXPECT_FALSE(host::useFontFile("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("font"), std::string::npos);
    EXPECT_EQ(host::fontName(), "built-in");
}

// fontconfig told to know only the fonts in the given folders.
class OnlyFontsIn {
  public:
    explicit OnlyFontsIn(const std::vector<std::string>& folders) {
        std::string config = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
        for (const std::string& folder : folders) config += "<dir>" + folder + "</dir>\n";
        config += "<cachedir>" + dir_.path + "/cache</cachedir>\n</fontconfig>\n";
        const char* before = std::getenv("FONTCONFIG_FILE");
        if (before != nullptr) before_ = before;
        setenv("FONTCONFIG_FILE", dir_.write("fonts.conf", config).c_str(), 1);
    }
    ~OnlyFontsIn() {
        if (before_)
            setenv("FONTCONFIG_FILE", before_->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
    }

  private:
    TempDir dir_;
    std::optional<std::string> before_;
};

TEST(TextFont, TheDefaultIsTheFirstReceiverFontInstalled) {
    std::vector<std::string> files;
    for (const host::ReceiverFont& font : host::receiverFonts()) {
        files.push_back(host::fontFile(font));
        if (files.back().empty()) GTEST_SKIP() << font.family << " is not installed";
    }
    ASSERT_EQ(files.size(), 2u);
    auto folder = [](const std::string& file) { return file.substr(0, file.rfind('/')); };
    struct Case {
        std::vector<std::string> folders;
        std::string expected;
    } cases[] = {
        {{folder(files[1]), folder(files[0])}, files[0]},
        {{folder(files[1])}, files[1]}, // the narrow font is missing
        {{}, ""},                       // no font at all: the built-in one is drawn
    };
    for (const Case& c : cases) {
        OnlyFontsIn only(c.folders);
        EXPECT_EQ(host::defaultFontFile(), c.expected) << c.folders.size() << " folders";
    }
}

} // namespace
