/*
 * Tests the host library's screen and remote emulation: opening the devices, the palette, drawing
 * clipped into host::framebuffer, call recording, reset and _atoi. The framebuffer holds one
 * palette index per pixel, in rows of kScreenWidth. host::reset clears it to 0, so count(0) gives
 * the pixels no drawing touched; reset also clears the palette, the open flags, poll count,
 * recorded calls and the clock.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "host/host.h"
#include "hostlib.h"

namespace {

class Screen : public ::testing::Test {
  protected:
    void SetUp() override { host::reset(); }

    // Pixels are stored row by row, so (x, y) lies at y * kScreenWidth + x.
    static int at(int x, int y) { return host::framebuffer()[y * host::kScreenWidth + x]; }

    // Number of pixels of the colour on the whole screen.
    static int count(int colour) {
        int n = 0;
        for (int i = 0; i < host::kScreenWidth * host::kScreenHeight; ++i)
            n += host::framebuffer()[i] == colour;
        return n;
    }
};

// Only 720 x 576 at 8 bits opens, and only with a descriptor of 0 or more; fd 0 is accepted and -1
// refused. The remote likewise refuses -1.
TEST_F(Screen, DevicesOpenOnlyWithADescriptorAndTheReceiversMode) {
    struct Case {
        int width, height, bpp, fd, result;
    } cases[] = {
        {720, 576, 8, 3, 0},  {720, 576, 8, 0, 0},   {720, 576, 8, -1, -1},
        {640, 480, 8, 3, -1}, {720, 576, 16, 3, -1},
    };
    for (const Case& c : cases) {
        host::reset();
        EXPECT_EQ(FBInitialize(c.width, c.height, c.bpp, c.fd), c.result) << c.fd;
        EXPECT_EQ(host::screenIsOpen(), c.result == 0);
    }
    EXPECT_EQ(RcInitialize(-1), -1);
    EXPECT_FALSE(host::remoteIsOpen());
    EXPECT_EQ(RcInitialize(4), 0);
    EXPECT_TRUE(host::remoteIsOpen());
    RcClose();
    FBClose();
    EXPECT_FALSE(host::remoteIsOpen());
    EXPECT_FALSE(host::screenIsOpen());
}

TEST_F(Screen, ColoursTakeEffectAtSetupAndAreKeptInRange) {
    // FBSetColor only stores an entry, which takes effect at FBSetupColors. Channels are clamped,
    // so (-20, 300, 128) becomes (0, 255, 128). Indices outside 0 to 255 are ignored, which leaves
    // entry 255 black.
    FBSetColor(2, 255, 255, 255);
    FBSetColor(5, -20, 300, 128);
    FBSetColor(256, 1, 1, 1); // no such entry: ignored
    FBSetColor(-1, 1, 1, 1);
    EXPECT_EQ(host::palette()[2], (host::Rgb{0, 0, 0}));
    FBSetupColors();
    EXPECT_EQ(host::palette()[2], (host::Rgb{255, 255, 255}));
    EXPECT_EQ(host::palette()[5], (host::Rgb{0, 255, 128}));
    EXPECT_EQ(host::palette()[255], (host::Rgb{0, 0, 0}));
}

TEST_F(Screen, FillRectIsClippedToTheScreen) {
    // In the clipping cases, (-2, -3, 5, 5) keeps columns 0 to 2 and rows 0 to 1, giving 3 * 2
    // pixels. The cases near INT_MAX show that x + width is clipped without wrapping around onto
    // the screen. A zero or negative width draws nothing.
    struct Case {
        int x, y, width, height, pixels;
    } cases[] = {
        {10, 20, 3, 4, 12},
        {-2, -3, 5, 5, 3 * 2},     // top left corner
        {718, 574, 10, 10, 2 * 2}, // bottom right corner
        {0, 0, INT_MAX, INT_MAX, 720 * 576},
        {INT_MAX - 1, 5, INT_MAX, 3, 0}, // no overflow into the screen
        {-INT_MAX, 0, INT_MAX, 1, 0},
        {720, 0, 5, 5, 0},
        {0, 576, 5, 5, 0},
        {5, 5, 0, 5, 0},
        {5, 5, -3, 5, 0},
    };
    for (const Case& c : cases) {
        host::reset();
        FBFillRect(c.x, c.y, c.width, c.height, 7);
        EXPECT_EQ(count(7), c.pixels) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }
    host::reset();
    // The right and bottom edges are exclusive: a 3 x 4 rect at (10, 20) covers up to (12, 23).
    FBFillRect(10, 20, 3, 4, 7);
    EXPECT_EQ(at(10, 20), 7);
    EXPECT_EQ(at(12, 23), 7);
    EXPECT_EQ(at(13, 23), 0);
    EXPECT_EQ(at(12, 24), 0);
}

TEST_F(Screen, LinesAndPixelsStayOnTheScreen) {
    // A vertical line from row 570 of length 20 is cut to rows 570 to 575, which is 6 pixels.
    FBDrawVLine(3, 570, 20, 4);
    EXPECT_EQ(count(4), 6);
    EXPECT_EQ(at(3, 575), 4);
    FBDrawVLine(-1, 0, 10, 5);
    FBDrawVLine(720, 0, 10, 5);
    FBDrawVLine(10, 10, -4, 5);
    EXPECT_EQ(count(5), 0);
    FBPaintPixel(719, 575, 6);
    FBPaintPixel(720, 0, 6);
    FBPaintPixel(0, -1, 6);
    FBPaintPixel(-1, 5, 6);
    // Of the four pixels, only (719, 575) lies on the screen.
    EXPECT_EQ(count(6), 1);
    EXPECT_EQ(at(719, 575), 6);
}

TEST_F(Screen, CopyImageCopiesRowsFromTheTopAndClipsEachEdge) {
    std::uint8_t image[24 * 24];
    for (int i = 0; i < 24 * 24; ++i) image[i] = std::uint8_t(1 + i % 200);
    auto pixel = [&](int column, int row) { return image[row * 24 + column]; };

    FBCopyImage(100, 50, 24, 24, image);
    EXPECT_EQ(at(100, 50), pixel(0, 0));
    EXPECT_EQ(at(123, 50), pixel(23, 0));
    EXPECT_EQ(at(105, 73), pixel(5, 23));

    host::reset();
    // At (-5, -7) the copy starts at image column 5, row 7, leaving 19 x 17 visible pixels (24 - 5
    // by 24 - 7).
    FBCopyImage(-5, -7, 24, 24, image);
    EXPECT_EQ(at(0, 0), pixel(5, 7));
    EXPECT_EQ(at(18, 16), pixel(23, 23));
    EXPECT_EQ(count(0), 720 * 576 - 19 * 17);

    host::reset();
    // At (710, 570) only 10 columns and 6 rows fit before the screen edge.
    FBCopyImage(710, 570, 24, 24, image);
    EXPECT_EQ(at(710, 570), pixel(0, 0));
    EXPECT_EQ(at(719, 575), pixel(9, 5));
    EXPECT_EQ(count(0), 720 * 576 - 10 * 6);

    host::reset();
    // A null image, or one placed wholly to the right of the screen, draws nothing.
    FBCopyImage(0, 0, 24, 24, nullptr);
    FBCopyImage(800, 0, 24, 24, image);
    EXPECT_EQ(count(0), 720 * 576);
}

// Widths of 1, 15, 16, 17, 24, 32, 33, 100 and 720, with positions partly off every edge, are
// compared pixel by pixel against where the image should land, including the black outside it.
TEST_F(Screen, AnImageOfAnyWidthLandsExactlyInItsRectangleAndNowhereElse) {
    struct Case {
        int x, y, width, height;
    } cases[] = {
        {0, 0, 1, 3},       {703, 10, 17, 4},  {5, 5, 15, 2},     {30, 40, 16, 24},
        {696, 552, 24, 24}, {100, 7, 32, 5},   {100, 7, 33, 5},   {-3, 560, 100, 30},
        {0, 0, 720, 2},     {697, 100, 24, 3}, {10, 553, 24, 24}, {710, -20, 24, 24},
    };
    for (const Case& c : cases) {
        host::reset();
        std::vector<std::uint8_t> image(std::size_t(c.width) * std::size_t(c.height));
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(1 + i % 251);
        FBCopyImage(c.x, c.y, c.width, c.height, image.data());
        for (int y = 0; y < host::kScreenHeight; ++y)
            for (int x = 0; x < host::kScreenWidth; ++x) {
                bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                int expected = inside ? image[(y - c.y) * c.width + (x - c.x)] : 0;
                ASSERT_EQ(at(x, y), expected)
                    << "image at " << c.x << ", " << c.y << ", " << c.width << " x " << c.height
                    << ": pixel " << x << ", " << y;
            }
    }
}

TEST_F(Screen, CallsAreRecordedInOrderWithTheirArguments) {
    // Calls are recorded only between recordCalls(true) and recordCalls(false); those before and
    // after are left out.
    FBFillRect(1, 2, 3, 4, 5); // before recording: not recorded
    host::recordCalls(true);
    FBSetColor(2, 10, 20, 30);
    FBDrawString(40, 600, 20, "Hallo", 0, 0);
    RcGetActCode();
    host::recordCalls(false);
    FBClose(); // after recording: not recorded
    const auto& calls = host::calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "FBSetColor");
    EXPECT_EQ(calls[0].args, (std::vector<int>{2, 10, 20, 30}));
    EXPECT_EQ(calls[1].name, "FBDrawString");
    // FBDrawString's integer arguments are kept in args and its string separately in text.
    EXPECT_EQ(calls[1].args, (std::vector<int>{40, 600, 20, 0, 0}));
    EXPECT_EQ(calls[1].text, "Hallo");
    EXPECT_EQ(calls[2].name, "RcGetActCode");
    // RcGetActCode is recorded with its one integer argument.
    EXPECT_EQ(calls[2].args, (std::vector<int>{238}));
}

// After reset the framebuffer, palette entry, open flags, poll count, recorded calls and clock are
// all back at their start values.
TEST_F(Screen, ResetGivesAFreshLibrary) {
    FBInitialize(720, 576, 8, 1);
    RcInitialize(1);
    FBSetColor(3, 1, 2, 3);
    FBSetupColors();
    FBFillRect(0, 0, 10, 10, 3);
    host::recordCalls(true);
    RcGetActCode();
    host::reset();
    EXPECT_EQ(count(0), 720 * 576);
    EXPECT_EQ(host::palette()[3], (host::Rgb{0, 0, 0}));
    EXPECT_FALSE(host::screenIsOpen());
    EXPECT_FALSE(host::remoteIsOpen());
    EXPECT_EQ(host::pollCount(), 0u);
    EXPECT_TRUE(host::calls().empty());
    EXPECT_EQ(host::clockMicros(), 0u);
}

// _atoi reads the number at the start of the text, so "12ms" gives 12. A text with no leading
// digits, including the empty one, gives 0.
TEST(Converter, TakesTheNumberAtTheStartOfTheText) {
    EXPECT_EQ(_atoi("500"), 500);
    EXPECT_EQ(_atoi("-15"), -15);
    EXPECT_EQ(_atoi("12ms"), 12);
    EXPECT_EQ(_atoi("x"), 0);
    EXPECT_EQ(_atoi(""), 0);
}

} // namespace
