/*
 * Checks that host::writeScreenshot saves the screen as an indexed PNG. Each test resets the host,
 * draws through the FB calls and writes to a temporary file named by the process id. It reads the
 * file back with readIndexedPng and compares the size, indices, palette and alpha. An area is cut
 * to the 720x576 screen, and one starting at the right edge or with zero width fails and writes no
 * file. A path that cannot be written fails, and the message names it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "host/host.h"
#include "hostlib.h"
#include "support/png.h"

namespace {

TEST(Screenshot, PixelsAreTheIndicesAndThePaletteIsTheGamesWithIndexZeroTransparent) {
    // Clears pixels and colours left by earlier tests.
    host::reset();
    FBSetColor(1, 0, 0, 0);
    FBSetColor(2, 255, 255, 255);
    FBSetColor(18, 10, 200, 30);
    FBSetupColors();
    FBFillRect(0, 0, 720, 10, 1);
    // The very last pixel, so a writer that drops the last row or column fails the index
    // comparison.
    FBPaintPixel(719, 575, 18);
    FBDrawVLine(300, 100, 50, 2);
    std::string path = (std::filesystem::temp_directory_path() /
                        ("tarvo-shot-" + std::to_string(::getpid()) + ".png"))
                           .string();
    std::string error;
    ASSERT_TRUE(host::writeScreenshot(path, error)) << error;
    IndexedImage image;
    ASSERT_TRUE(readIndexedPng(path, image, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(image.width, 720);
    EXPECT_EQ(image.height, 576);
    // Holds only when the file's rows are exactly 720 indices each, in screen order.
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), host::framebuffer()));
    ASSERT_EQ(image.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(image.palette[i], host::palette()[i]) << i;
    EXPECT_EQ(image.palette[18], (host::Rgb{10, 200, 30}));
    // Index 0 must be transparent and every other alpha entry opaque, however many entries the
    // file carries.
    ASSERT_FALSE(image.alpha.empty());
    EXPECT_EQ(image.alpha[0], 0);
    for (std::size_t i = 1; i < image.alpha.size(); ++i) EXPECT_EQ(image.alpha[i], 255);
}

TEST(Screenshot, AnAreaWritesThatPartOfTheScreenCutToIt) {
    host::reset();
    FBPaintPixel(100, 50, 7);
    FBPaintPixel(719, 575, 9);
    std::string path = (std::filesystem::temp_directory_path() /
                        ("tarvo-area-" + std::to_string(::getpid()) + ".png"))
                           .string();
    // Traced cases: {700,560,100,100} is cut to 720-700=20 by 576-560=16, so its pixel 19,15 is
    // screen 719,575 (colour 9). {90,40,11,11} puts screen 100,50 at 10,10. {-5,-5,10,10} keeps
    // the 5x5 inside the screen, whose 0,0 is still colour 0 after the reset.
    struct Case {
        host::Area area;
        int width, height, x, y, colour; // the size written and one pixel of it
    } cases[] = {
        {{100, 50, 30, 20}, 30, 20, 0, 0, 7},
        {{90, 40, 11, 11}, 11, 11, 10, 10, 7},
        {{700, 560, 100, 100}, 20, 16, 19, 15, 9}, // cut to the screen
        {{-5, -5, 10, 10}, 5, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(host::writeScreenshot(path, error, c.area)) << error;
        IndexedImage image;
        ASSERT_TRUE(readIndexedPng(path, image, error)) << error;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.pixels[c.y * image.width + c.x], c.colour);
    }
    std::filesystem::remove(path);
    std::string error;
    EXPECT_FALSE(host::writeScreenshot(path, error, host::Area{720, 0, 10, 10}));
    EXPECT_FALSE(host::writeScreenshot(path, error, host::Area{0, 0, 0, 576}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Screenshot, AFileThatCannotBeWrittenIsAnErrorWithAMessage) {
    std::string error;
    // The folder does not exist, so opening the file fails.
    EXPECT_FALSE(host::writeScreenshot("/nonexistent-dir/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

} // namespace
