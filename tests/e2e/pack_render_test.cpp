// tarvo-pack render as a level designer runs it: the pictures it writes and its errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "run.h"
#include "support/png.h"
#include "support/tempdir.h"

namespace {

using e2e::runPack;

class Render : public ::testing::Test {
  protected:
    // Renders map 1 of the built-in pack with the extra options into name in the
    // fixture's folder and reads the picture back.
    IndexedImage render(const std::string& name, std::vector<std::string> options = {}) {
        std::vector<std::string> args = {"render", "builtin", "--map",
                                         "1",      "-o",      dir.path + "/" + name};
        args.insert(args.end(), options.begin(), options.end());
        e2e::Run run = runPack(args);
        EXPECT_EQ(run.status, 0) << run.err;
        IndexedImage image;
        std::string error;
        EXPECT_TRUE(readIndexedPng(dir.path + "/" + name, image, error)) << error;
        return image;
    }

    static int at(const IndexedImage& image, int x, int y) {
        return image.pixels[y * image.width + x];
    }

    TempDir dir;
};

// Map 1 of the built-in pack is 13 x 11 cells, so its board starts at (204, 143); it is
// ringed by holes, its cell in row 1, column 1 is floor, and its player starts in row 9,
// column 2.
TEST_F(Render, WritesThePlayingScreenAsTheGameDrawsIt) {
    IndexedImage image = render("map1.png");
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 576);
    EXPECT_EQ(image.palette.size(), 256u);
    EXPECT_EQ(image.palette[9], (std::array<std::uint8_t, 3>{220, 30, 30}));
    EXPECT_EQ(at(image, 0, 0), 1);     // black background
    EXPECT_EQ(at(image, 40, 20), 8);   // header bar
    EXPECT_EQ(at(image, 679, 555), 6); // footer bar
    EXPECT_EQ(at(image, 228, 167), 3); // the floor's light corner
    EXPECT_EQ(at(image, 227, 167), 1); // left of the board
    EXPECT_EQ(at(image, 264, 371), 9); // the current red player
}

TEST_F(Render, BoardOnlyIsTheBoardCutOut) {
    IndexedImage screen = render("screen.png");
    IndexedImage board = render("board.png", {"--board-only"});
    ASSERT_EQ(board.width, 13 * 24);
    ASSERT_EQ(board.height, 11 * 24);
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x)
            ASSERT_EQ(at(board, x, y), at(screen, 204 + x, 143 + y)) << x << "," << y;
}

TEST_F(Render, TvLeavesTheBackgroundSeeThrough) {
    IndexedImage image = render("tv.png", {"--tv"});
    ASSERT_EQ(image.width, 720);
    EXPECT_EQ(at(image, 0, 0), 0);
    ASSERT_FALSE(image.alpha.empty());
    EXPECT_EQ(image.alpha[0], 0);
}

TEST_F(Render, BadRequestsFailWithAMessage) {
    std::string out = dir.path + "/out.png";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"render", "builtin", "--map", "1"}, "render needs PACK, --map N and -o FILE.png"},
        {{"render", "builtin", "-o", out}, "render needs PACK, --map N and -o FILE.png"},
        {{"render", "builtin", "--map", "x", "-o", out}, "--map takes a number"},
        {{"render", "builtin", "--map", "12", "-o", out}, "builtin has no map 12 (its maps: 1-11)"},
        {{"render", dir.path + "/none.map", "--map", "1", "-o", out},
         "none.map: No such file or directory"},
        {{"render", "builtin", "--map", "1", "-o", dir.path + "/out.jpg"},
         "give -o a name ending in .png, not"},
        {{"render", "builtin", "--map", "1", "--huge", "-o", out}, "unexpected '--huge'"},
        {{"render", "builtin", "--map", "1", "-o", dir.path + "/no/dir/out.png"}, "cannot"},
    };
    for (const Case& c : cases) {
        e2e::Run run = runPack(c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
    }
    e2e::Run help = runPack({"render", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tarvo-pack render PACK --map N -o FILE.png", 0), 0u);
}

} // namespace
