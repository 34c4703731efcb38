/*
 * Checks the built-in 24 x 24 pictures and MergeImage. Whole images are compared pixel by pixel
 * against rules, and the tile table is checked for which codes have a picture. Further tests check
 * which images contain the see-through and recolourable values, and sample the pixels each picture
 * is recognised by. The Merge fixture resets settings around every test, and its tests feed
 * MergeImage single bytes to cover each special source value and check that only the given length
 * is touched.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "host/settings.h"
#include "screen/images.h"
#include "screen/palette.h"

namespace {

// Pixels are stored row by row, kImageSide to a row.
int at(const Image& image, int row, int column) {
    return image[row * kImageSide + column];
}

// Every pixel of image equals rule(row, column).
void expectImage(const Image& image, const std::function<int(int, int)>& rule) {
    // ASSERT_EQ returns from this helper at the first wrong pixel, so a broken image reports one
    // position instead of hundreds.
    for (int r = 0; r < kImageSide; ++r)
        for (int c = 0; c < kImageSide; ++c)
            ASSERT_EQ(at(image, r, c), rule(r, c)) << "row " << r << ", column " << c;
}

TEST(Images, FloorIsGreyWithItsBevel) {
    expectImage(*tile[Floor], [](int r, int c) {
        // The top row is 3 except at its right end, and the bottom row is 5 except at its left
        // end. Otherwise the left column is 3, the right column is 5 and the inside is 4, so
        // corners (0,23) and (23,0) both take 4.
        if (r == 0) return c < 23 ? 3 : 4;
        if (r == 23) return c == 0 ? 4 : 5;
        return c == 0 ? 3 : c == 23 ? 5 : 4;
    });
}

TEST(Images, PlayerIsADiscOfTheRecolourableValue) {
    // Each row lists the first and last column of the disc. The pair {0, -1} marks an empty row,
    // since no column satisfies c >= 0 && c <= -1.
    const int runs[24][2] = {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {9, 14}, {7, 16},
                             {6, 17}, {5, 18}, {5, 18}, {4, 19}, {4, 19}, {4, 19},
                             {4, 19}, {4, 19}, {4, 19}, {5, 18}, {5, 18}, {6, 17},
                             {7, 16}, {9, 14}, {0, -1}, {0, -1}, {0, -1}, {0, -1}};
    expectImage(playerImage, [&](int r, int c) { return c >= runs[r][0] && c <= runs[r][1] ? 2 : 0; });
}

TEST(Images, BeamsAreBrightRedOnSeeThroughGround) {
    expectImage(beamAcrossImage, [](int r, int c) {
        // Rows 11 and 12 are solid, and rows 10 and 13 are lit only in even columns.
        return r == 11 || r == 12 || ((r == 10 || r == 13) && c % 2 == 0) ? 9 : 0;
    });
    expectImage(beamDownImage, [](int r, int c) {
        // Even rows light columns 11 and 12, and odd rows light 10 through 13.
        bool on = r % 2 == 0 ? c == 11 || c == 12 : c >= 10 && c <= 13;
        return on ? 9 : 0;
    });
}

TEST(Images, TableHoldsAnImageForEveryCodeButHoleOtherKeysAndOtherDoors) {
    for (int code = 0; code < kTileCount; ++code) {
        // Hole, the key codes from GreenKey to BlueKey, and every code from DoorGreenA up are
        // expected to have no picture.
        bool none = code == Hole || (code >= GreenKey && code <= BlueKey) || code >= DoorGreenA;
        // ClosedExit must have a picture whatever range its code falls in.
        if (code == ClosedExit) none = false;
        EXPECT_EQ(tile[code] == nullptr, none) << "code " << code;
    }
}

// The special values each image holds: see-through (0) and recolourable (2).
TEST(Images, EachImageHoldsExactlyItsSpecialValues) {
    // Images are held by reference, so each case checks the table's own picture, not a copy.
    struct Case {
        const char* name;
        const Image& image;
        bool seeThrough, recolourable;
    } cases[] = {
        {"floor", *tile[Floor], false, false},
        {"filled hole", *tile[FilledHole], true, false},
        {"open exit", *tile[OpenExit], false, false},
        {"diamond", *tile[Diamond], false, true},
        {"key", *tile[RedKey], false, true},
        {"crumbling floor", *tile[CrumblingFloor], true, false},
        {"cracked floor", *tile[CrackedFloor], true, false},
        {"conveyor up", *tile[ConveyorUp], false, false},
        {"conveyor down", *tile[ConveyorDown], false, false},
        {"conveyor left", *tile[ConveyorLeft], false, false},
        {"conveyor right", *tile[ConveyorRight], false, false},
        {"laser switch", *tile[LaserSwitch], false, false},
        {"conveyor switch", *tile[ConveyorSwitch], false, false},
        {"target", *tile[Target], false, false},
        {"ledge", *tile[Ledge], false, false},
        {"laser emitter", *tile[LaserEmitter], false, true},
        {"wall", *tile[Wall], false, true},
        {"door A", *tile[DoorRedA], false, true},
        {"door B", *tile[DoorRedB], false, true},
        {"closed exit", *tile[ClosedExit], false, false},
        {"box", boxImage, false, false},
        {"box on target", boxOnTargetImage, false, false},
        {"player", playerImage, true, true},
        {"beam across", beamAcrossImage, true, false},
        {"beam down", beamDownImage, true, false},
    };
    for (const Case& c : cases) {
        // The set keeps each distinct pixel value once, so count() tests presence and rbegin()
        // gives the largest value, which must stay below kPaletteSize.
        std::set<int> values(c.image.begin(), c.image.end());
        EXPECT_EQ(values.count(kSeeThrough) == 1, c.seeThrough) << c.name;
        EXPECT_EQ(values.count(kRecolourable) == 1, c.recolourable) << c.name;
        EXPECT_LT(*values.rbegin(), kPaletteSize) << c.name;
    }
}

// Pixels the pictures are recognised by.
TEST(Images, PicturesCarryTheirMarks) {
    struct Case {
        const char* name;
        const Image& image;
        int row, column, value;
    } cases[] = {
        {"key plate", *tile[RedKey], 15, 11, 2},
        {"key frame", *tile[RedKey], 2, 6, 5},
        {"key emblem", *tile[RedKey], 5, 11, 1},
        {"door A upper band", *tile[DoorRedA], 5, 0, 2},
        {"door A lower band", *tile[DoorRedA], 18, 23, 2},
        {"door A between bands", *tile[DoorRedA], 12, 12, 4},
        {"door B left band", *tile[DoorRedB], 0, 5, 2},
        {"door B right band", *tile[DoorRedB], 23, 18, 2},
        {"wall face", *tile[Wall], 2, 2, 2},
        {"wall face end", *tile[Wall], 21, 21, 2},
        {"wall upper edge", *tile[Wall], 0, 10, 3},
        {"wall lower edge", *tile[Wall], 23, 10, 5},
        {"emitter vertical bar", *tile[LaserEmitter], 1, 11, 2},
        {"emitter horizontal bar", *tile[LaserEmitter], 12, 22, 2},
        {"emitter centre", *tile[LaserEmitter], 10, 11, 10},
        {"emitter centre has no corners", *tile[LaserEmitter], 10, 10, 3},
        {"target stripe", *tile[Target], 0, 23, 14},
        {"target floor column", *tile[Target], 12, 12, 4},
        {"exit band", *tile[OpenExit], 7, 1, 1},
        {"exit E", *tile[OpenExit], 8, 2, 16},
        {"closed exit E", *tile[ClosedExit], 8, 2, 5},
        {"laser button", *tile[LaserSwitch], 12, 12, 10},
        {"conveyor field", *tile[ConveyorUp], 1, 1, 14},
        {"conveyor up head", *tile[ConveyorUp], 4, 11, 1},
        {"conveyor up shaft", *tile[ConveyorUp], 20, 9, 1},
        {"conveyor down head", *tile[ConveyorDown], 19, 11, 1},
        {"conveyor left head", *tile[ConveyorLeft], 11, 4, 1},
        {"conveyor right head", *tile[ConveyorRight], 11, 19, 1},
        {"cracked floor corner", *tile[CrackedFloor], 0, 0, 16},
        {"filled hole margin", *tile[FilledHole], 1, 12, 0},
        {"filled hole face", *tile[FilledHole], 12, 6, 5},
        {"diamond girdle", *tile[Diamond], 11, 0, 2},
        {"diamond top point", *tile[Diamond], 0, 11, 2},
        {"box face", boxImage, 5, 11, 7},
        {"box cross", boxImage, 2, 2, 16},
        {"box on target face", boxOnTargetImage, 5, 11, 14},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.image, c.row, c.column), c.value) << c.name;

    int seeThrough = 0;
    // Exactly 208 of the cracked floor's pixels are see-through.
    for (std::uint8_t p : *tile[CrackedFloor]) seeThrough += p == kSeeThrough;
    EXPECT_EQ(seeThrough, 208);
    int centre = 0;
    // Exactly 12 of the emitter's pixels hold ColourRed.
    for (std::uint8_t p : *tile[LaserEmitter]) centre += p == ColourRed;
    EXPECT_EQ(centre, 12);
}

// Tests change settings.backgroundIndex, which MergeImage's result depends on, so settings are
// reset both before and after each test.
class Merge : public ::testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }
};

TEST_F(Merge, SpecialValuesOfTheSource) {
    // A colour of -1 means no colour is given. The cases show the see-through source letting the
    // background index through only where the destination is 0 or 1.
    struct Case {
        int background, source, destination, colour, result;
    } cases[] = {
        {1, 0, 0, -1, 1},     // see-through over background: the background
        {0, 0, 1, -1, 0},     // black counts as background
        {1, 0, 1, 5, 1},      //
        {0, 0, 2, -1, 2},     // anything above 1 shows through
        {1, 0, 18, -1, 18},   //
        {0, 0, 255, -1, 255}, //
        {0, 2, 7, -1, 2},     // recolourable without colour: white
        {0, 2, 7, 11, 11},    // recolourable takes the colour
        {0, 2, 7, 0x10E, 14}, // ... its low 8 bits
        {1, 1, 4, 11, 1},     // black in the source is black
        {0, 9, 0, 11, 9},     // any other value is copied
        {0, 18, 5, -1, 18},   //
    };
    for (const Case& c : cases) {
        settings.backgroundIndex = static_cast<std::uint8_t>(c.background);
        std::uint8_t destination = static_cast<std::uint8_t>(c.destination);
        std::uint8_t source = static_cast<std::uint8_t>(c.source);
        // A length of 1 merges a single byte, which isolates each case.
        MergeImage(&destination, &source, 1, c.colour);
        EXPECT_EQ(destination, c.result) << "source " << c.source << " over " << c.destination;
    }
}

TEST_F(Merge, TouchesLengthBytesOnly) {
    std::uint8_t destination[4] = {0, 0, 0, 0};
    const std::uint8_t source[4] = {5, 5, 5, 5};
    // With length 0, nothing may be written.
    MergeImage(destination, source, 0, -1);
    EXPECT_EQ(destination[0], 0);
    MergeImage(destination, source, 3, -1);
    // With length 3, the first three bytes are merged but byte 3 is left alone.
    EXPECT_EQ(destination[2], 5);
    EXPECT_EQ(destination[3], 0);
}

} // namespace
