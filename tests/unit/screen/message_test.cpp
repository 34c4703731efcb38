/*
 * Checks the message helpers. FBFillRectTrans paints, within the screen, the pixels whose distance
 * from the rectangle's corner is even. FBCenterInfo draws a padded text box centred in the safe
 * area and sleeps its time without reading keys. FBCenterDialog stacks a title and a prompt and
 * then polls keys, answering 0 on OK and 1 on HOME or after 30 seconds. The painted extents come
 * from the recorded FBPaintPixel calls.
 */
#include <gtest/gtest.h>

#include <climits>

#include "host/host.h"
#include "host/settings.h"
#include "screen/message.h"
#include "screen/palette.h"
#include "support/screentest.h"

namespace {

class Message : public ScreenTest {
  protected:
    // Rows and columns of the box painted in colour, inclusive: x0, y0, x1, y1.
    static std::array<int, 4> paintedBounds() {
        // The bounds start inverted, so the first pixel sets all four. If nothing is painted they
        // stay at INT_MAX and INT_MIN.
        std::array<int, 4> b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const host::Call& c : callsOf("FBPaintPixel"))
            b = {std::min(b[0], c.args[0]), std::min(b[1], c.args[1]), std::max(b[2], c.args[0]),
                 std::max(b[3], c.args[1])};
        return b;
    }
    static int width(const char* text, int size) { return FBDrawString(0, 596, size, text, 0, 0); }
};

TEST_F(Message, TheFillPaintsEveryOtherPixelFromTheCornerAndLeavesTheRest) {
    FBFillRect(0, 0, 720, 576, ColourBlack);
    FBFillRectTrans(10, 20, 5, 4, ColourDarkBlue);
    for (int y = 18; y < 26; ++y)
        for (int x = 8; x < 17; ++x) {
            bool inside = x >= 10 && x < 15 && y >= 20 && y < 24;
            // (10,20) is painted and (11,20) is not, so 10 of the rectangle's 20 pixels are
            // painted.
            bool painted = inside && (x - 10 + y - 20) % 2 == 0;
            EXPECT_EQ(at(x, y), painted ? ColourDarkBlue : ColourBlack) << x << "," << y;
        }
    EXPECT_EQ(count(ColourDarkBlue), 10);

    // A zero or negative width or height paints nothing at all.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {4, -1}}) {
        host::recordCalls(true);
        FBFillRectTrans(100, 100, w, h, ColourDarkBlue);
        EXPECT_TRUE(host::calls().empty()) << w << " x " << h;
    }
}

TEST_F(Message, TheFillPaintsOnlyWhatLiesOnTheScreenAndKeepsItsPattern) {
    struct Case {
        int x, y, width, height;
        int painted; // pixels on the screen
    } cases[] = {
        {-3, -2, 10, 6, 14},                     // 7 x 4 on the screen, corner offset (3, 2)
        {715, 570, 100, 100, 15},                // 5 x 6 on the screen
        {-1000, 600, 2000, 10, 0},               // below the screen
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0}, // ends just left and above of the screen
        {-INT_MAX / 2, -INT_MAX / 2, INT_MAX, INT_MAX, 720 * 576 / 2},
    };
    for (const Case& c : cases) {
        host::reset();
        host::recordCalls(true);
        FBFillRectTrans(c.x, c.y, c.width, c.height, ColourDarkBlue);
        std::vector<host::Call> pixels = callsOf("FBPaintPixel");
        EXPECT_EQ(int(pixels.size()), c.painted) << c.x << "," << c.y;
        for (const host::Call& p : pixels) {
            ASSERT_TRUE(p.args[0] >= 0 && p.args[0] < 720 && p.args[1] >= 0 && p.args[1] < 576);
            // The parity is counted from the unclipped corner, so clipping keeps the pattern. The
            // long long cast keeps x - c.x from overflowing when c.x is near -INT_MAX / 2.
            ASSERT_EQ(((long long)p.args[0] - c.x + p.args[1] - c.y) % 2, 0);
        }
    }
}

TEST_F(Message, AnInformationBoxIsCentredInTheSafeAreaAndLastsItsTime) {
    FBFillRect(0, 0, 720, 576, ColourBlack);
    int w = width("GEWONNEN", 80);
    host::recordCalls(true);
    FBCenterInfo("GEWONNEN", 80, ColourWhite, ColourDarkBlue, 2000000);

    std::vector<host::Call> texts = callsOf("FBDrawString");
    ASSERT_EQ(texts.size(), 2u);
    // Measuring draws just below the screen, at 576 plus the text size.
    EXPECT_EQ(texts[0].args, (std::vector<int>{0, 576 + 80, 80, 0, 0})); // measured first
    EXPECT_EQ(texts[1].args, (std::vector<int>{360 - w / 2, 248, 80, 2, 0}));
    EXPECT_EQ(texts[1].text, "GEWONNEN");
    int left = 360 - w / 2 - 30;
    // The box adds 30 pixels on each side, so it is w + 60 wide. Vertically it adds 15 above and
    // below the 80-pixel text, giving rows 233 to 342.
    EXPECT_EQ(paintedBounds(), (std::array<int, 4>{left, 233, left + w + 59, 342}));
    // The top row of the box is a checkerboard from its corner; the text lies below it.
    EXPECT_EQ(at(left, 233), ColourDarkBlue);
    EXPECT_EQ(at(left + 1, 233), ColourBlack);
    EXPECT_EQ(count(ColourDarkBlue, 0, 232, 720, 1) + count(ColourDarkBlue, 0, 343, 720, 1), 0);
    EXPECT_GT(count(ColourWhite, 0, 248, 720, 80), 0);
    EXPECT_EQ(count(ColourWhite, 0, 0, 720, 248) + count(ColourWhite, 0, 328, 720, 248), 0);

    // The clock advances by exactly the duration given, and no key is polled.
    EXPECT_EQ(host::clockMicros(), 2000000u);
    EXPECT_EQ(host::pollCount(), 0u); // keys pressed meanwhile are not read
}

TEST_F(Message, TheBoxFollowsTheSafeArea) {
    // The text's y is 230, which is the centre 250 minus half the size 40. The box spans rows 215
    // to 284, which is 40 + 30 rows.
    settings.off_x = 100, settings.off_y = 50, settings.end_x = 301, settings.end_y = 451; // centre (200, 250)
    int w = width("RESPEKT", 40);
    host::recordCalls(true);
    FBCenterInfo("RESPEKT", 40, ColourWhite, ColourDarkBlue, 0);
    EXPECT_EQ(callsOf("FBDrawString")[1].args, (std::vector<int>{200 - w / 2, 230, 40, 2, 0}));
    EXPECT_EQ(paintedBounds(),
              (std::array<int, 4>{200 - w / 2 - 30, 215, 200 - w / 2 + w + 29, 284}));
}

TEST_F(Message, ATextWiderThanTheScreenReachesPastTheSafeAreaButNotPastTheScreen) {
    const char* wide = "STRUKTURFEHLER IN LEVELPACK! STRUKTURFEHLER IN LEVELPACK!";
    ASSERT_GT(width(wide, 80), 720);
    host::recordCalls(true);
    FBCenterInfo(wide, 80, ColourWhite, ColourDarkBlue, 0);
    auto b = paintedBounds();
    // A text wider than the screen starts its box at x 0. The box's right edge lands on 718 or 719
    // depending on how the width rounds.
    EXPECT_EQ(b[0], 0); // beyond off_x 40, not beyond the screen
    EXPECT_GE(b[2], 718);
    EXPECT_LE(b[2], 719);
    EXPECT_GT(count(ColourWhite, 0, 0, 40, 576), 0);
}

TEST_F(Message, ADialogStacksTitleAndPromptEachCentredOnItsOwnWidth) {
    int tw = width("VERLOREN", 80);
    int pw = width("OK: noch einmal   HOME: abbruch", 32);
    int m = std::max(tw, pw);
    keys("OK");
    host::recordCalls(true);
    EXPECT_EQ(FBCenterDialog("VERLOREN", 80, "OK: noch einmal   HOME: abbruch", 32, ColourWhite,
                             ColourDarkBlue),
              0);
    std::vector<host::Call> texts = callsOf("FBDrawString");
    ASSERT_EQ(texts.size(), 4u);
    // Calls 0 and 1 measure the two texts. The title sits 15 rows below the box top at 210, and
    // the prompt sits 15 rows below the 80-pixel title.
    EXPECT_EQ(texts[2].args, (std::vector<int>{360 - tw / 2, 225, 80, 2, 0}));
    EXPECT_EQ(texts[3].args, (std::vector<int>{360 - pw / 2, 320, 32, 2, 0}));
    EXPECT_EQ(texts[3].text, "OK: noch einmal   HOME: abbruch");
    // Box height 80 + 32 + 45 = 157 from row 210; its width set by the wider line.
    EXPECT_EQ(paintedBounds(),
              (std::array<int, 4>{360 - m / 2 - 30, 210, 360 - m / 2 + m + 29, 366}));

    // A prompt wider than the title sets the width the same way.
    freshStart();
    keys("HOME");
    host::recordCalls(true);
    int wide = width("OK: Ja        HOME: Nein", 32);
    int title = width("Frage?", 40);
    ASSERT_GT(wide, title);
    FBCenterDialog("Frage?", 40, "OK: Ja        HOME: Nein", 32, ColourWhite, ColourDarkBlue);
    EXPECT_EQ(paintedBounds()[0], 360 - wide / 2 - 30);
    // Calls 0 and 1 are the test's own measurements and calls 2 and 3 are the dialog's, so call 4
    // is the title.
    EXPECT_EQ(callsOf("FBDrawString")[4].args[0], 360 - title / 2);
}

TEST_F(Message, ADialogAnswersOkHomeOrTimesOutAfterThirtySeconds) {
    struct Case {
        const char* script;
        int answer;
        std::uint64_t micros; // slept until the answer
        std::uint64_t polls;
    } cases[] = {
        {"OK", 0, 10000, 1},
        {"HOME", 1, 10000, 1},
        {"5 RIGHT wait:2 OK", 0, 7 * 10000, 7}, // other keys are read and ignored
        {"", 1, 30000000, 2999},                // 3000 sleeps, no poll after the last
        {"5*4000", 1, 30000000, 2999},          // other keys do not restart the time
        {"wait:2998 HOME", 1, 29990000, 2999},  // the last poll still counts
    };
    for (const Case& c : cases) {
        freshStart();
        keys(c.script);
        EXPECT_EQ(FBCenterDialog("VERLOREN", 80, "OK: noch einmal   HOME: abbruch", 32, ColourWhite,
                                 ColourDarkBlue),
                  c.answer)
            << c.script;
        EXPECT_EQ(host::clockMicros(), c.micros) << c.script;
        EXPECT_EQ(host::pollCount(), c.polls) << c.script;
    }
}

} // namespace
