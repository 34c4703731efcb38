/*
 * Tests drawMap against a recording host: the screen is a 720 x 576 framebuffer of bytes, and
 * while recording is on each FBFillRect, FBCopyImage and FBDrawString is logged with its
 * arguments. The fixture reads pixels or whole 24 x 24 cells back and filters the log by call
 * name, so a test checks both what appears and how much was drawn. drawMap(1) forces a full
 * repaint; drawMap(0) draws only what changed, or everything on the first call or after the
 * background changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/loader.h"
#include "board/mapstate.h"
#include "host/settings.h"
#include "hostlib.h"
#include "rules/play.h"
#include "screen/board_view.h"
#include "screen/images.h"
#include "support/screentest.h"

namespace {

class BoardView : public ScreenTest {
  protected:
    static int pixel(int x, int y) { return host::framebuffer()[y * host::kScreenWidth + x]; }

    // The 24 x 24 pixels of the cell in column and row as drawn on the screen.
    static Image cellOnScreen(int column, int row) {
        // Cells lie 24 pixels apart from the board rectangle's corner, and the cell's pixels are
        // copied row by row into an image of kImageSide squared bytes.
        BoardRect board = boardRect();
        Image cell{};
        for (int r = 0; r < kImageSide; ++r)
            for (int c = 0; c < kImageSide; ++c)
                cell[r * kImageSide + c] = static_cast<std::uint8_t>(
                    pixel(board.x + 24 * column + c, board.y + 24 * row + r));
        return cell;
    }

    static int cellPixel(int column, int row, int r, int c) {
        return cellOnScreen(column, row)[r * kImageSide + c];
    }

    // The calls of one drawMap(full).
    static std::vector<host::Call> callsOf(int full) {
        host::recordCalls(true);
        drawMap(full);
        std::vector<host::Call> calls = host::calls();
        host::recordCalls(false);
        return calls;
    }

    static std::vector<std::string> texts(const std::vector<host::Call>& calls) {
        std::vector<std::string> result;
        for (const host::Call& call : calls)
            if (call.name == "FBDrawString") result.push_back(call.text);
        return result;
    }

    static int count(const std::vector<host::Call>& calls, const std::string& name) {
        int n = 0;
        for (const host::Call& call : calls) n += call.name == name;
        return n;
    }
};

TEST_F(BoardView, BoardIsCentredOnTheScreen) {
    loadGrid({"P---", "----", "----"});
    BoardRect board = boardRect();
    // Three rows of four cells are 96 x 72 pixels; centred on (360, 275) the corner lands at (312,
    // 239).
    EXPECT_EQ(board.x, 360 - 48);
    EXPECT_EQ(board.y, 275 - 36);
    EXPECT_EQ(board.width, 96);
    EXPECT_EQ(board.height, 72);
}

TEST_F(BoardView, KeysTakeTheDarkShadeAndDoorsTheMiddleShadeOfTheirColour) {
    loadGrid({"Prgyb", "QRGHJ", "KBV#D"});
    drawMap(1);
    // Row 15, column 11 of a key cell lies on its plate, whose value changes with the key's
    // colour, while (5, 11) on the emblem stays 1.
    const int keyPlate[2] = {15, 11};
    EXPECT_EQ(cellPixel(1, 0, keyPlate[0], keyPlate[1]), 11);
    EXPECT_EQ(cellPixel(2, 0, keyPlate[0], keyPlate[1]), 14);
    EXPECT_EQ(cellPixel(3, 0, keyPlate[0], keyPlate[1]), 17);
    EXPECT_EQ(cellPixel(4, 0, keyPlate[0], keyPlate[1]), 8);
    EXPECT_EQ(cellPixel(4, 0, 5, 11), 1); // the emblem stays black
    // Each door comes in a horizontal and a vertical form: row 6 column 0 takes the door value
    // only in the horizontal one and row 0 column 6 only in the vertical one, the other pixel
    // staying 3.
    struct Door {
        int column, row, colour;
        bool horizontal;
    } doors[] = {{0, 1, 10, true}, {1, 1, 10, false}, {2, 1, 13, true}, {3, 1, 13, false},
                 {4, 1, 16, true}, {0, 2, 16, false}, {1, 2, 7, true},  {2, 2, 7, false}};
    for (const Door& d : doors) {
        Image cell = cellOnScreen(d.column, d.row);
        EXPECT_EQ(cell[6 * 24 + 0], d.horizontal ? d.colour : 3) << d.column << "," << d.row;
        EXPECT_EQ(cell[0 * 24 + 6], d.horizontal ? 3 : d.colour) << d.column << "," << d.row;
    }
    EXPECT_EQ(cellOnScreen(3, 2), *tile[Wall]); // wall and diamond keep their white
    EXPECT_EQ(cellOnScreen(4, 2), *tile[Diamond]);
}

TEST_F(BoardView, ABoxOnATargetShowsTheGreenCrateAloneAndElsewhereTheCrateOverTheTile) {
    loadGrid({"P*o", "TOx"});
    drawMap(1);
    // A box on a target is drawn as its own image; a box elsewhere, even on a hole, makes the cell
    // equal the plain box image.
    EXPECT_EQ(cellOnScreen(1, 0), boxOnTargetImage);
    EXPECT_EQ(cellOnScreen(2, 0), boxImage);
    EXPECT_EQ(cellOnScreen(0, 1), *tile[Target]);
    EXPECT_EQ(cellOnScreen(1, 1), boxImage); // a box on a hole
    EXPECT_EQ(cellOnScreen(2, 1), *tile[ClosedExit]);
}

TEST_F(BoardView, AHoleShowsTheBackgroundAndWhateverCrossesIt) {
    loadGrid({"P..."});
    map.cells[2] = Hole | kBeamH;
    map.cells[3] = Hole | kBeamH | kBeamV;
    map.playerPos[0] = 1;
    map.cells[1] = Hole;
    // Drawing with background 1 and then 0 shows that hole pixels take the current background
    // index rather than a fixed value.
    for (int background : {1, 0}) {
        settings.backgroundIndex = static_cast<std::uint8_t>(background);
        drawMap(0);
        Image beamAcross = cellOnScreen(2, 0);
        for (int i = 0; i < 576; ++i)
            ASSERT_EQ(beamAcross[i], beamAcrossImage[i] == 0 ? background : 9) << i;
        EXPECT_EQ(cellPixel(3, 0, 0, 11), 9); // the vertical beam
        EXPECT_EQ(cellPixel(3, 0, 10, 0), 9); // crosses the horizontal one
        EXPECT_EQ(cellPixel(3, 0, 0, 0), background);
        EXPECT_EQ(cellPixel(1, 0, 12, 12), 9); // the current red player, bright
        EXPECT_EQ(cellPixel(1, 0, 0, 0), background);
    }
}

TEST_F(BoardView, BeamsAndPlayersGoOverTheTileAndKeepItsPixels) {
    loadGrid({"P-"});
    map.cells[1] = Floor | kBeamV;
    drawMap(1);
    EXPECT_EQ(cellPixel(1, 0, 5, 11), 9);
    EXPECT_EQ(cellPixel(1, 0, 5, 5), 4); // the floor beside the beam
    EXPECT_EQ(cellPixel(0, 0, 12, 12), 9);
    EXPECT_EQ(cellPixel(0, 0, 1, 1), 4); // the floor round the player
    EXPECT_EQ(cellPixel(0, 0, 0, 0), 3);
}

TEST_F(BoardView, OnlyTheFirstPlayerOnACellIsDrawnBrightWhenCurrent) {
    loadGrid({"PPPP--"});
    struct Case {
        int positions[4];
        int active;
        int cell, colour;
    } cases[] = {
        {{0, 1, 2, 3}, 0, 0, 9},    {{0, 1, 2, 3}, 0, 1, 14},    {{0, 1, 2, 3}, 2, 2, 15},
        {{0, 1, 2, 3}, 2, 3, 8},    {{0, 1, 2, 3}, 3, 3, 6},     {{4, 4, 2, 3}, 1, 4, 11},
        {{-1, 4, 4, 3}, 1, 4, 12},  {{-1, 4, 4, 3}, 2, 4, 14},   {{-1, 1, 2, 3}, 1, 0, 4},
        {{-1, -1, -1, 5}, 3, 5, 6}, {{-1, -1, -1, -1}, 3, 5, 4},
    };
    // Each row sets all four positions and the current player, then reads the centre pixel (12,
    // 12) of one cell. With {-1, 4, 4, 3} player 1 comes first on cell 4: the pixel is 12 when
    // player 1 is current but 14 when player 2 is, since the second player on a cell is not drawn
    // bright. With every position -1 the floor's 4 shows.
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) map.playerPos[k] = static_cast<std::int16_t>(c.positions[k]);
        map.activePlayer = static_cast<std::uint8_t>(c.active);
        drawMap(0);
        EXPECT_EQ(cellPixel(c.cell, 0, 12, 12), c.colour) << "cell " << c.cell;
    }
}

TEST_F(BoardView, FirstCallAndAChangedBackgroundRedrawInFull) {
    loadGrid({"P-", "--"});
    std::vector<host::Call> first = callsOf(0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].name, "FBFillRect");
    EXPECT_EQ(first[0].args, (std::vector<int>{0, 0, 720, 576, 1}));
    EXPECT_EQ(count(first, "FBFillRect"), 3);
    EXPECT_EQ(count(first, "FBCopyImage"), 4);
    EXPECT_EQ(texts(first).size(), 2u);

    EXPECT_TRUE(callsOf(0).empty()); // nothing changed, nothing is drawn

    toggleBackground();
    std::vector<host::Call> toggled = callsOf(0);
    ASSERT_FALSE(toggled.empty());
    EXPECT_EQ(toggled[0].args, (std::vector<int>{0, 0, 720, 576, 0}));
    EXPECT_EQ(texts(toggled).size(), 2u);
    // The toggle's repaint filled the screen with the new index 0; after it drawMap(0) fills
    // nothing again, while drawMap(1) still paints all three fills.
    EXPECT_EQ(count(callsOf(0), "FBFillRect"), 0);
    EXPECT_EQ(count(callsOf(1), "FBFillRect"), 3);
}

TEST_F(BoardView, ARedrawDrawsOnlyTheCellsAndTextsThatChanged) {
    loadGrid({"PP--", "----"});
    struct Case { // each change adds to those before it
        const char* change;
        void (*apply)();
        std::vector<std::vector<int>> copies; // x, y, width, height of each cell drawn
        int texts;
    } cases[] = {
        {"nothing", [] {}, {}, 0},
        {"a step", [] { map.playerPos[0] = 4; }, {{312, 251, 24, 24}, {312, 275, 24, 24}}, 0},
        {"a box", [] { map.cells[6] |= kBox; }, {{360, 275, 24, 24}}, 0},
        {"the current player",
         [] { map.activePlayer = 1; },
         {{312, 275, 24, 24}, {336, 251, 24, 24}},
         0},
        {"a diamond taken", [] { map.diamondsLeft = 3; }, {}, 1},
        {"a player gone", [] { map.playerCount = 1; }, {{336, 251, 24, 24}}, 1},
    };
    drawMap(1);
    for (const Case& c : cases) {
        c.apply();
        // The board is 96 x 48, so its corner is (312, 251) and cell 4 starts at (312, 275).
        // Moving player 0 from cell 0 to 4 redraws both cells, making player 1 current redraws
        // cells 4 and 1, a changed diamond count only the status text, and a player count of 1
        // cell 1 plus the status text.
        std::vector<host::Call> calls = callsOf(0);
        std::vector<std::vector<int>> copies;
        for (const host::Call& call : calls)
            if (call.name == "FBCopyImage") copies.push_back(call.args);
        EXPECT_EQ(copies, c.copies) << c.change;
        EXPECT_EQ(texts(calls).size(), std::size_t(c.texts)) << c.change;
        EXPECT_EQ(count(calls, "FBFillRect"), 0) << c.change;
    }
}

TEST_F(BoardView, AShorterStatusLineLeavesNothingOfTheLongerOneBefore) {
    loadGrid({"P-"});
    const std::pair<int, int> counts[] = {{10, 9}, {100, 99}, {12, 1}, {1, 12}};
    for (const auto& [before, after] : counts) {
        map.diamondsLeft = std::uint8_t(before);
        drawMap(1);
        map.diamondsLeft = std::uint8_t(after);
        drawMap(0);
        const std::uint8_t* pixels = host::framebuffer();
        std::vector<std::uint8_t> redrawn(pixels, pixels + 720 * 576);
        // The partial redraw must leave exactly the pixels of a full redraw from a reset view with
        // the same state.
        resetBoardView();
        drawMap(1);
        EXPECT_TRUE(std::equal(redrawn.begin(), redrawn.end(), pixels))
            << before << " to " << after;
    }
}

TEST_F(BoardView, FullRedrawPaintsBarsAndTextsWhereTheSafeAreaSays) {
    loadGrid({"P-"});
    std::vector<host::Call> calls = callsOf(1);
    std::vector<std::vector<int>> fills, strings;
    for (const host::Call& call : calls) {
        if (call.name == "FBFillRect") fills.push_back(call.args);
        if (call.name == "FBDrawString") strings.push_back(call.args);
    }
    // Fill arguments are x, y, width, height and value: the whole screen, then bars 640 wide at
    // (40, 20) and (40, 506).
    EXPECT_EQ(fills, (std::vector<std::vector<int>>{
                         {0, 0, 720, 576, 1}, {40, 20, 640, 26, 8}, {40, 506, 640, 50, 6}}));
    EXPECT_EQ(strings, (std::vector<std::vector<int>>{{60, 20, 26, 2, 0}, {90, 516, 30, 2, 6}}));
    // Copies run row by row, left to right, from the board's corner.
    std::vector<std::vector<int>> copies;
    for (const host::Call& call : calls)
        if (call.name == "FBCopyImage") copies.push_back(call.args);
    // The 2 x 1 board is 48 x 24 pixels, so centring on (360, 275) puts its corner at (336, 263).
    EXPECT_EQ(copies, (std::vector<std::vector<int>>{{336, 263, 24, 24}, {360, 263, 24, 24}}));
    EXPECT_EQ(pixel(40, 20), 8);
    // 679 and 555 are the last column and row of the bottom bar, 40 + 640 - 1 and 506 + 50 - 1; x
    // 39 is one pixel left of the top bar.
    EXPECT_EQ(pixel(679, 555), 6);
    EXPECT_EQ(pixel(39, 20), 1);
}

TEST_F(BoardView, HeaderAndStatusLineFormats) {
    static Bytes pack;
    pack = PackBuilder()
               .name("Klassiker")
               .author("Anna")
               .map(7, "Ecke", {"PD-"})
               .map(8, "Zwei", {"P-"})
               .end()
               .bytes;
    usePackBytes(pack);
    ASSERT_EQ(startMap(7), 0);
    // The status gives the map number and the pack's map count of 2 as two digits, and the diamond
    // count fills a two-character field, so 1 and 0 get a leading space and 12 none.
    struct Case {
        int diamonds, players;
        const char* status;
    } cases[] = {
        {1, 1, "Level: 07/02   Spieler: 1   Diamanten: 1  "},
        {0, 3, "Level: 07/02   Spieler: 3   Diamanten: 0  "},
        {12, 4, "Level: 07/02   Spieler: 4   Diamanten:12  "},
    };
    for (const Case& c : cases) {
        map.diamondsLeft = static_cast<std::uint8_t>(c.diamonds);
        map.playerCount = static_cast<std::uint8_t>(c.players);
        std::vector<std::string> lines = texts(callsOf(1));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Klassiker  by Anna  -  07.  Ecke");
        EXPECT_EQ(lines[1], c.status);
    }
    map.mapNumber = 123; // in the header too: the screen is repainted
    map.mapCount = 200;
    std::vector<std::string> lines = texts(callsOf(0));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Klassiker  by Anna  -  123.  Ecke");
    EXPECT_EQ(lines[1], "Level: 123/200   Spieler: 4   Diamanten:12  ");
}

TEST_F(BoardView, ALongHeaderIsShortenedToTheTextAreaKeepingTheMapNumber) {
    loadGrid({"P-"});
    const std::string pack(100, 'p'), author(20, 'a'), name(70, 'n');
    const std::string fits(91, 'p'); // with "A" and "Ecke" just 111 characters
    // The header is pack name, two spaces, by, author, a dash between two spaces each, the map
    // number with a dot and the map name. A 100-character pack name is cut to 88 plus ... to make
    // 111; with a 20-character author and a 70-character map name both names are cut to 35 plus
    // ..., again 111. Null names print as empty.
    struct Case {
        const char *packName, *author, *mapName;
        std::string header;
    } cases[] = {
        {fits.c_str(), "A", "Ecke", fits + "  by A  -  01.  Ecke"},
        {pack.c_str(), "A", "Ecke",
         std::string(88, 'p') + "...  by A  -  01.  Ecke"}, // 111 characters
        {pack.c_str(), author.c_str(), name.c_str(),
         std::string(35, 'p') + "...  by " + author + "  -  01.  " + std::string(35, 'n') + "..."},
        {"Kurz", "", "", "Kurz  by   -  01.  "},
        {nullptr, nullptr, nullptr, "  by   -  01.  "},
    };
    for (const Case& c : cases) {
        map.packName = c.packName;
        map.author = c.author;
        map.mapName = c.mapName;
        std::string header = texts(callsOf(1))[0];
        EXPECT_EQ(header, c.header);
        EXPECT_LE(header.size(), 111u);
    }
}

TEST_F(BoardView, CellsThatWouldLeaveTheScreenAreLeftOut) {
    // 31 columns of 24 pixels are 744 wide, so centring puts the board at x = 360 - 372 = -12, and
    // the last cell would end at 732, past 720.
    Grid rows = {std::string(31, '-')};
    rows[0][0] = 'P';
    loadGrid(rows);
    std::vector<host::Call> calls = callsOf(1);
    int copies = 0;
    for (const host::Call& call : calls) {
        if (call.name != "FBCopyImage") continue;
        ++copies;
        EXPECT_GE(call.args[0], 0);
        EXPECT_LE(call.args[0] + 24, 720);
    }
    EXPECT_EQ(copies, 29); // the first and the last column stick out by 12 pixels
}

} // namespace
