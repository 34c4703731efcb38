// Text packs compiled into pack bytes: the bytes of the format, and every error named
// at its line and column.
#include <gtest/gtest.h>

#include <string>

#include "board/pack.h"
#include "support/packs.h"
#include "textpack.h"

namespace {

using textpack::compile;
using textpack::Compiled;

const Grid kSmall = {"#####", "#P-E#", "#####"};

TEST(Compile, GivesTheChunksInTheOrderOfTheText) {
    Compiled pack = compile("; a comment\n"
                            "Title: Small\n"
                            "Author: Me\n"
                            " \t\n" // blank too
                            "Map: 7 First map\n"
                            "#####\n"
                            "#P-E#\n"
                            "#####\n"
                            "Solution: RR\n"
                            "Solution: R R\n"
                            "\n"
                            "Chunk: 56 01 02\n"
                            "  03\n"
                            "Map: 8\n"
                            "#####\n"
                            "#P-E#\n"
                            "#####\n");
    ASSERT_TRUE(pack.errors.empty()) << pack.errors[0].message;
    Bytes expected = PackBuilder()
                         .name("Small")
                         .author("Me")
                         .map(7, "First map", kSmall)
                         .chunk(kChunkBonus, {1, 2, 3})
                         .map(8, "", kSmall)
                         .end()
                         .bytes;
    EXPECT_EQ(pack.bytes, expected);
    ASSERT_EQ(pack.maps.size(), 2u);
    EXPECT_EQ(pack.maps[0].number, 7);
    ASSERT_EQ(pack.maps[0].solutions.size(), 2u);
    EXPECT_EQ(pack.maps[0].solutions[1].moves, "R R");
    EXPECT_EQ(pack.maps[0].solutions[1].place.line, 10);
    EXPECT_EQ(pack.maps[0].solutions[1].place.column, 11);
    EXPECT_EQ(pack.maps[0].cells.size(), 15u);
    EXPECT_EQ(pack.maps[0].cells[6].line, 7); // the player
    EXPECT_EQ(pack.maps[0].cells[6].column, 2);
    EXPECT_EQ(pack.maps[0].lastLine, 10);
}

TEST(Compile, EscapesNamesAndLineEnds) {
    // A cell byte in hex is one cell; CRLF line ends and a byte-order mark are taken in
    // stride; names are Latin-1 in the pack.
    Compiled pack = compile("\xEF\xBB\xBFTitle: Giv\xC2\xB4me\r\n"
                            "Map: 1  spaced\r\n"
                            "#{2b}P{E1}\r\n");
    ASSERT_TRUE(pack.errors.empty()) << pack.errors[0].message;
    Bytes grid = {4, 1, 0x14, 0x2B, 0xE1, 0xE1};
    Bytes expected = PackBuilder()
                         .name("Giv\xB4me")
                         .mapChunk(1, PackBuilder().name(" spaced").chunk(kChunkGrid, grid).bytes)
                         .end()
                         .bytes;
    EXPECT_EQ(pack.bytes, expected);
}

TEST(Compile, KeepsRawChunksAndTheEndAsWritten) {
    // A raw map holds what the game refuses (five players here) without complaint; End:
    // gives the bytes after the end chunk's type.
    Compiled pack = compile("Chunk: 55 01 77 00 07 05 01 E1 E1 E1 E1 E1\n"
                            "Solution: R\n"
                            "End: 00\n");
    ASSERT_TRUE(pack.errors.empty()) << pack.errors[0].message;
    Bytes expected = {0x55, 0, 11, 1, 0x77, 0, 7, 5, 1, 0xE1, 0xE1, 0xE1, 0xE1, 0xE1, 0xFF, 0};
    EXPECT_EQ(pack.bytes, expected);
    ASSERT_EQ(pack.maps.size(), 1u);
    EXPECT_TRUE(pack.maps[0].raw);
    EXPECT_EQ(pack.maps[0].number, 1);
    EXPECT_EQ(pack.maps[0].solutions.size(), 1u);
    EXPECT_EQ(compile("End:\n").bytes, Bytes{0xFF});
    EXPECT_EQ(compile("").bytes, (Bytes{0xFF, 0, 0}));
}

// Every error names its line and column; a map the game would refuse is one too.
TEST(Compile, NamesEachErrorWhereItIs) {
    std::string big = "Map: 1 big\n";
    for (int row = 0; row < 25; ++row) big += (row == 0 ? "P" : "-") + std::string(24, '-') + "\n";
    struct Case {
        const char* why;
        std::string text;
        int line, column;
        const char* says;
    } cases[] = {
        {"ragged row", "Map: 1 a\n###\n#P#-\n###\n", 3, 4,
         "ragged row: 4 cells, the map's first row has 3"},
        {"short row", "Map: 1 a\n###\n#P\n", 3, 3, "ragged row: 2 cells"},
        // Spaces after a row are its one fault: the row and those after it are not ragged.
        {"trailing spaces on the first row", "Map: 1 a\n###  \n#P#\n###\n", 2, 4,
         "trailing spaces after the row's last cell"},
        {"a trailing tab", "Map: 1 a\n###\n#P#\t\n###\n", 3, 4, "trailing spaces after the row"},
        {"unknown character", "Map: 1 a\n#P#\n#?#\n", 3, 2, "unknown character '?'"},
        {"unknown non-ASCII character", "Map: 1 a\n#P\xC3\xA9\n", 2, 3,
         "unknown character '\xC3\xA9' (U+00E9)"},
        {"bad hex escape", "Map: 1 a\n#P{2G}#\n", 2, 3, "bad hex escape '{2G}'"},
        {"unclosed hex escape", "Map: 1 a\n#P{2\n", 2, 3, "bad hex escape '{2'"},
        {"map number 0", "Map: 0 a\n#P#\n", 1, 6, "map number 0: maps are numbered from 1 to 255"},
        {"map number 256", "Map: 256 a\n#P#\n", 1, 6, "map number 256"},
        {"no map number", "Map: a\n#P#\n", 1, 6, "Map: needs a map number"},
        {"name outside Latin-1", "Map: 1 ab\xE2\x82\xAC\n#P#\n", 1, 10,
         "'\xE2\x82\xAC' (U+20AC) is not in Latin-1"},
        {"title outside Latin-1", "Title: \xF0\x9F\x98\x80\n", 1, 8, "(U+1F600) is not in Latin-1"},
        {"control character", "Author: a\tb\n", 1, 10, "control character U+0009"},
        {"not UTF-8", "Title: a\xFF\n", 1, 9, "not UTF-8"},
        {"missing grid", "Map: 1 a\n\nMap: 2 b\n#P#\n", 1, 1, "map 1 has no grid"},
        {"over 600 cells", big, 1, 1, "map 1: 625 cells; the game loads at most 600"},
        {"five players", "Map: 1 a\nPPPPP\n", 2, 5, "a fifth player start"},
        {"no player", "Map: 1 a\n#-#\n", 1, 1, "map 1: no player start"},
        {"code 30", "Map: 1 a\nP{1E}\n", 2, 2, "code 30 or 31"},
        {"fifth laser switch", "Map: 1 a\nPLLLLL\n", 2, 6, "a fifth laser switch"},
        {"51 targets", "Map: 1 a\nP" + std::string(51, 'T') + "\n", 2, 52, "beyond the 50"},
        {"unknown move", "Map: 1 a\n#P#\nSolution: RLX\n", 3, 13, "unknown move 'X'"},
        {"solution without map", "Title: a\nSolution: R\n", 2, 1, "belongs after a map's grid"},
        {"unknown keyword", "Titel: a\n", 1, 1, "unknown keyword 'Titel:'"},
        {"line outside a section", "#P#\n", 1, 1, "outside any section"},
        {"row after solutions", "Map: 1 a\n#P#\nSolution: R\n#P#\n", 4, 1,
         "after the map's solutions"},
        {"bad chunk type", "Chunk: 5\n", 1, 8, "needs the chunk's type"},
        {"end as a chunk", "Chunk: FF\n", 1, 8, "written End:"},
        {"bad hex byte", "Chunk: 56 01 2\n", 1, 14, "'2' is no hex bytes"},
        {"after the end", "End:\nTitle: a\n", 2, 1, "nothing may follow End:"},
    };
    for (const Case& c : cases) {
        Compiled pack = compile(c.text);
        ASSERT_EQ(pack.errors.size(), 1u)
            << c.why << ": " << (pack.errors.empty() ? "" : pack.errors[1].message);
        EXPECT_EQ(pack.errors[0].place.line, c.line) << c.why;
        EXPECT_EQ(pack.errors[0].place.column, c.column) << c.why;
        EXPECT_NE(pack.errors[0].message.find(c.says), std::string::npos)
            << c.why << ": " << pack.errors[0].message;
        EXPECT_TRUE(pack.bytes.empty()) << c.why;
    }
}

TEST(Compile, ReportsEveryProblemInLineOrder) {
    Compiled pack = compile("Map: 0 a\n#P?\n#PP\n\nMap: 2 b\n##\n");
    ASSERT_EQ(pack.errors.size(), 3u);
    EXPECT_EQ(pack.errors[0].place.line, 1); // number 0
    EXPECT_EQ(pack.errors[1].place.line, 2); // '?'
    EXPECT_EQ(pack.errors[2].place.line, 5); // map 2: no player start
    EXPECT_EQ(textpack::diagnosticLine("x.txt", pack.errors[1], "error"),
              "x.txt:2:3: error: unknown character '?' in a grid row (a cell is a grid "
              "character or {XX})");
}

TEST(Compile, RefusesAPackLargerThanTheGameReads) {
    std::string text;
    for (int number = 1; number <= 60; ++number) {
        text += "Map: " + std::to_string(number) + "\n";
        for (int row = 0; row < 24; ++row)
            text += (row == 0 ? "P" : "-") + std::string(24, '-') + "\n";
    }
    Compiled pack = compile(text);
    ASSERT_EQ(pack.errors.size(), 1u);
    EXPECT_NE(pack.errors[0].message.find("past 32767 bytes"), std::string::npos);
    EXPECT_EQ(pack.errors[0].place.line, 1 + 25 * 53); // map 54 crosses the line
}

// A map still being drawn (no player yet, a fifth player) is an error, yet an editor can
// open its text: the bytes as written are kept as a draft. Any other error keeps none.
TEST(Compile, KeepsADraftWhenOnlyGridsAreRefused) {
    struct Case {
        const char* text;
        bool drafted;
    };
    const Case cases[] = {
        {"Title: T\n\nMap: 1 a\n#####\n#-o-#\n#####\n", true},    // no player start
        {"Map: 1 a\n#PPPPP#\n", true},                            // a fifth player
        {"Map: 1 a\n#P-X#\n", false},                             // no grid character
        {"Map: 1 a\n#P-#\n#--\n", false},                         // a ragged row
        {"Map: 1 a\n#P-E#\n\nMap: 2 b\n#---#\n\nTitle\n", false}, // a line of no kind
    };
    for (const Case& c : cases) {
        Compiled pack = compile(c.text);
        EXPECT_FALSE(pack.errors.empty()) << c.text;
        EXPECT_TRUE(pack.bytes.empty()) << c.text;
        EXPECT_EQ(!pack.drafted.empty(), c.drafted) << c.text;
    }
    // The draft is the pack as written: with the player added, the same bytes compile.
    Compiled draft = compile("Title: T\n\nMap: 1 a\n#####\n#-o-#\n#####\n");
    Compiled whole = compile("Title: T\n\nMap: 1 a\n#####\n#Po-#\n#####\n");
    ASSERT_FALSE(whole.bytes.empty());
    ASSERT_EQ(draft.drafted.size(), whole.bytes.size());
    std::vector<std::uint8_t> expected = whole.bytes;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] == (kStartMarker | Floor)) expected[i] = Floor;
    EXPECT_EQ(draft.drafted, expected);
}

// The editor writes its text with the decompiler's own sections; what it writes compiles
// to the pack it describes, solutions after their map.
TEST(Sections, WriteAPackThatCompilesBack) {
    const std::uint8_t cells[] = {Wall,     Wall, Wall, Wall, kStartMarker | Floor,
                                  OpenExit, Wall, Wall, Wall, kBox | Hole,
                                  Wall,     0x2B};
    std::string text = textpack::joinSections(
        {textpack::nameLine("Title:", "Packs \xC3\xA9"), textpack::nameLine("Author:", ""),
         textpack::mapText(7, "Seven", 3, 4, cells) + textpack::solutionLine("R")});
    EXPECT_EQ(text, "Title: Packs \xC3\xA9\nAuthor:\n\nMap: 7 Seven\n###\n#PE\n###\nO#{2B}\n"
                    "Solution: R\n");
    Compiled pack = compile(text);
    ASSERT_TRUE(pack.errors.empty()) << pack.errors[0].message;
    ASSERT_EQ(pack.maps.size(), 1u);
    EXPECT_EQ(pack.maps[0].number, 7);
    ASSERT_EQ(pack.maps[0].solutions.size(), 1u);
    std::string back;
    ASSERT_TRUE(textpack::decompile(pack.bytes.data(), pack.bytes.size(), back));
    EXPECT_EQ(back + "Solution: R\n", text);
}

TEST(AddSolution, GoesAfterTheMapsLastLine) {
    std::string text = "Map: 1 a\n#P#\nSolution: R\n\nMap: 2 b\n#P#\n";
    ASSERT_TRUE(textpack::addSolution(text, 1, "LL"));
    ASSERT_TRUE(textpack::addSolution(text, 2, "U"));
    EXPECT_EQ(text, "Map: 1 a\n#P#\nSolution: R\nSolution: LL\n\nMap: 2 b\n#P#\nSolution: U\n");
    EXPECT_FALSE(textpack::addSolution(text, 3, "U"));  // no map 3
    EXPECT_FALSE(textpack::addSolution(text, 1, "UX")); // no move X
    std::string unterminated = "Map: 1 a\n#P#";
    ASSERT_TRUE(textpack::addSolution(unterminated, 1, "R"));
    EXPECT_EQ(unterminated, "Map: 1 a\n#P#\nSolution: R\n");
}

} // namespace
