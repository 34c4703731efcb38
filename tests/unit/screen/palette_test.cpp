/*
 * Checks that loading the palette sends each game colour to the host in index order and then one
 * call that puts the colours into effect, and that each player's bright, middle and dark shades
 * name the expected palette entries.
 */
#include <gtest/gtest.h>

#include "hostlib.h"
#include "screen/palette.h"

namespace {

TEST(Palette, SetsTheNineteenEntriesInOrderThenPutsThemIntoEffect) {
    host::reset();
    host::recordCalls(true);
    loadPalette();
    const std::vector<host::Call>& calls = host::calls();
    // Nineteen FBSetColor calls, one per entry, and then the single FBSetupColors call.
    ASSERT_EQ(calls.size(), 20u);
    for (int i = 0; i < kPaletteSize; ++i) {
        EXPECT_EQ(calls[i].name, "FBSetColor");
        EXPECT_EQ(calls[i].args,
                  (std::vector<int>{i, kPalette[i].red, kPalette[i].green, kPalette[i].blue}));
    }
    EXPECT_EQ(calls.back().name, "FBSetupColors");
    EXPECT_EQ(host::palette()[ColourBrightRed], (host::Rgb{220, 30, 30}));
    EXPECT_EQ(host::palette()[ColourOrange], (host::Rgb{255, 190, 0}));
    // Entry 19 lies past the nineteen set ones, so it keeps the reset's black.
    EXPECT_EQ(host::palette()[19], (host::Rgb{0, 0, 0})); // nothing past the game's colours
    host::reset();
}

TEST(Palette, EachPlayerHasItsThreeShades) {
    struct Case {
        int player, bright, middle, dark;
    } cases[] = {{0, 9, 10, 11}, {1, 12, 13, 14}, {2, 15, 16, 17}, {3, 6, 7, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(kBrightShade[c.player], c.bright);
        EXPECT_EQ(kMiddleShade[c.player], c.middle);
        EXPECT_EQ(kDarkShade[c.player], c.dark);
    }
}

} // namespace
