#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "host/host.h"
#include "hostlib.h"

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

// Each test runs with the built-in font and, where it is found, with DejaVu Sans.
class Text : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        host::reset();
        if (GetParam()) {
            if (host::fontName() == "built-in") GTEST_SKIP() << "DejaVu Sans is not installed";
        } else {
            host::useBuiltinFont();
        }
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
    EXPECT_GT(b[3] - b[1], 30); // from the umlauts' dots down to the descenders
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

INSTANTIATE_TEST_SUITE_P(Fonts, Text, ::testing::Values(false, true),
                         [](const auto& font) { return font.param ? "DejaVu" : "Builtin"; });

TEST(TextFont, AFontFileThatCannotBeLoadedIsRefusedAndTheFontStays) {
    host::reset();
    host::useBuiltinFont();
    std::string error;
    EXPECT_FALSE(host::useFontFile("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("font"), std::string::npos);
    EXPECT_EQ(host::fontName(), "built-in");
}

} // namespace
