// Sokoban level files made into maps: the levels read from their text, each level's grid
// with its exit, the levels that cannot be maps, and the pack they make.
#include <gtest/gtest.h>

#include <string>

#include "sokoban.h"
#include "support/game.h"
#include "textpack.h"

namespace {

using textpack::gridOfLevel;
using textpack::importLevels;
using textpack::LevelFile;
using textpack::LevelGrid;
using textpack::readSokobanLevels;
using textpack::SokobanLevel;

SokobanLevel level(const Grid& rows) {
    return {{1, 1}, "", rows};
}

TEST(SokobanLevels, AreReadWithTheirNamesAndPlaces) {
    auto levels = readSokobanLevels("; A collection\n"
                                    "; by someone\r\n"
                                    "\n"
                                    ";  1\n"
                                    "####\r\n"
                                    "#@$.#\n"
                                    "#####\n"
                                    "\n"
                                    "; 2 'The Dungeon'\n"
                                    "  ###\n"
                                    "###.#\n"
                                    "#@$ #\n"
                                    "#####\n"
                                    "Author: Someone\n"
                                    "Title: Named after\n"
                                    "Comment:\n"
                                    "#### a note, not a row\n"
                                    "#####\n"
                                    "Comment-End:\n"
                                    "Level three\n"
                                    "#####\n"
                                    "#+$ #\n"
                                    "#####\n");
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].name, "1");
    EXPECT_EQ(levels[0].place.line, 5);
    EXPECT_EQ(levels[0].rows, (Grid{"####", "#@$.#", "#####"})); // the \r is no cell
    EXPECT_EQ(levels[1].name, "Named after"); // a title after the rows names them
    EXPECT_EQ(levels[1].rows, (Grid{"  ###", "###.#", "#@$ #", "#####"}));
    EXPECT_EQ(levels[2].name, "Level three");
    EXPECT_EQ(levels[2].place.line, 21);
}

TEST(SokobanLevels, NamesKeepLatin1AndLoseTheRest) {
    // UTF-8 é stays; a Latin-1 byte é is read as Latin-1; U+263A and a tab are no name.
    auto levels = readSokobanLevels("; Caf\xC3\xA9 \xE9t\xC3\xA9 \xE2\x98\xBA\tend\n#@$.#\n");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].name, "Caf\xC3\xA9 \xC3\xA9t\xC3\xA9 ?end");
}

TEST(SokobanGrid, GoalsBecomeTargetsTheOutsideWallAndExitsNearThePlayer) {
    LevelGrid grid = gridOfLevel(level({"      ", // a row of outside only
                                        "  #####", "###+$ #", "#   . #", "#*$   #", "#######"}));
    ASSERT_TRUE(grid.fault.message.empty()) << grid.fault.message;
    EXPECT_EQ(grid.rows, (Grid{"####x##", // beside (4, 1), a step from the player
                               "###po-#", "#---T-#", "#*o---#", "#######"}));
    EXPECT_EQ(grid.boxesOnGoals, 1);
    EXPECT_TRUE(grid.playerOnGoal);
}

TEST(SokobanGrid, ExitsLieWhereTheLastPushCanLeaveThePlayer) {
    // The boxes are pushed up onto the goals from below: the player ends below them, so
    // the exit is there, not beside its start above the goals.
    LevelGrid grid = gridOfLevel(level({"#####", //
                                        "# @ #", "#...#", "#$$$##", "#    #", "#    #", "######"}));
    EXPECT_EQ(grid.rows,
              (Grid{"######", "#-P-##", "#TTT##", "xooo##", "#----#", "#----#", "######"}));
    // Goals in a corridor, which a push from either end can fill last: an exit at each end.
    grid = gridOfLevel(level({"########", //
                              "#@$..$ #", "########"}));
    EXPECT_EQ(grid.rows, (Grid{"#x###x##", "#PoTTo-#", "########"}));
}

TEST(SokobanGrid, IsWonByFillingTheTargetsAndLeavingThroughTheExit) {
    TestGame game;
    LevelGrid grid = gridOfLevel(level({"######", //
                                        "#@ $.#", "######"}));
    ASSERT_EQ(grid.rows, (Grid{"#x####", "#P-oT#", "######"}));
    game.load(grid.rows);
    game.play("U"); // the exit is shut while the target is empty
    EXPECT_EQ(game.outcome, kRunning);
    game.play("RR");
    EXPECT_EQ(game.outcome, kRunning);
    game.play("LLU"); // onto the exit, opened by the push
    EXPECT_EQ(game.outcome, kRunning);
    game.play("."); // and off the board at the next turn
    EXPECT_EQ(game.outcome, kMapSolved);
}

TEST(SokobanGrid, LevelsThatCannotBeMapsSayWhy) {
    std::string wide(31, '#'), floor = "#" + std::string(29, ' ') + "#";
    Grid tooLarge = {wide};
    for (int i = 0; i < 18; ++i) tooLarge.push_back(floor);
    tooLarge.push_back(wide);
    tooLarge[1][1] = '@';
    tooLarge[1][2] = '.';
    Grid manyGoals = {wide, floor, floor, wide};
    for (int x = 1; x <= 26; ++x) manyGoals[1][std::size_t(x)] = manyGoals[2][std::size_t(x)] = '.';
    manyGoals[2][28] = '@';
    struct Case {
        Grid rows;
        std::string fault;
        int line, column;
    } cases[] = {
        {{"#####", "#@$. ", "#####"},
         "the player outside the walls: the level is not closed",
         2,
         2},
        {{" ### ", "## ##", "#@$.#", "#####"}, "", 0, 0}, // closed: the corners are outside
        {{"#####", "# $.#", "#####"}, "no player (@, or + on a goal)", 1, 1},
        {{"######", "#@$.@#", "######"}, "a second player: a level has one", 2, 5},
        {{"#####", "#@$ #", "#####"}, "no goal (., or * and + on one)", 1, 1},
        // A box pushed into the middle needs the player in the wall behind it.
        {{"#####", "# $ #", "#$+$#", "# $ #", "#####"},
         "no push can fill the last goal: there is no place for an exit",
         1,
         1},
        {tooLarge, "the game cannot load it: 620 cells; the game loads at most 600", 1, 1},
        {manyGoals, "the game cannot load it: a target beyond the 50 that the game registers", 1,
         1},
    };
    for (const Case& c : cases) {
        LevelGrid grid = gridOfLevel(level(c.rows));
        EXPECT_EQ(grid.fault.message, c.fault) << c.rows[1];
        EXPECT_EQ(grid.rows.empty(), !c.fault.empty()) << c.rows[1];
        if (c.fault.empty()) continue;
        EXPECT_EQ(grid.fault.place.line, c.line) << c.fault;
        EXPECT_EQ(grid.fault.place.column, c.column) << c.fault;
    }
}

TEST(SokobanImport, MakesAPackWhoseMapNumbersAreTheLevelsPlaces) {
    std::vector<LevelFile> files = {
        {"sets/first.sok", "; 1\n#####\n#@$.#\n#####\n\n#####\n# $.#\n#####\n"},
        {"second.sok", "#######\n#@$.* #\n#######\n"},
    };
    textpack::ImportOptions options;
    options.title = "Set";
    options.author = "Someone";
    textpack::Imported imported = importLevels(files, options);
    ASSERT_TRUE(imported.errors.empty()) << imported.errors[0];
    ASSERT_EQ(imported.levels.size(), 3u);
    EXPECT_EQ(imported.levels[1].map, 0); // no player: skipped, its number left out
    EXPECT_EQ(imported.levels[1].name, "first 2");
    EXPECT_EQ(imported.levels[2].map, 3);
    EXPECT_EQ(imported.text.substr(imported.text.find("Title:")),
              "Title: Set\n"
              "Author: Someone\n"
              "\n"
              "Map: 1 1\n"
              "#x###\n"
              "#PoT#\n"
              "#####\n"
              "\n"
              "; 1 box starts on a goal: the game counts no such goal as a target\n"
              "Map: 3 second\n"
              "#x#####\n"
              "#PoT*-#\n"
              "#######\n"
              "\n");
    textpack::Compiled pack = textpack::compile(imported.text);
    EXPECT_TRUE(pack.errors.empty());
    ASSERT_EQ(pack.maps.size(), 2u);

    // --levels 2-3: map 1 is the second level.
    options.first = 2;
    options.last = 3;
    imported = importLevels(files, options);
    ASSERT_EQ(imported.levels.size(), 2u);
    EXPECT_EQ(imported.levels[1].map, 2);
}

TEST(SokobanImport, SaysWhyNoPackComesOfIt) {
    textpack::ImportOptions options;
    EXPECT_EQ(importLevels({{"a.sok", "no levels here\n"}}, options).errors,
              std::vector<std::string>{"no level in the files (a level is rows of # @ + $ * . and "
                                       "blanks)"});
    options.first = 5;
    EXPECT_EQ(importLevels({{"a.sok", "#@$.#\n"}}, options).errors,
              std::vector<std::string>{"no level chosen: the files hold 1 level"});

    // 300 levels: maps 1 to 255, then the rest left out; 70 of 560 cells each: the pack
    // outgrows what the game reads at the 57th (581 bytes a map), named there.
    std::string small, large;
    for (int i = 0; i < 300; ++i) small += "#####\n#@$.#\n#####\n\n";
    Grid rows(20, "#" + std::string(26, ' ') + "#");
    rows.front() = rows.back() = std::string(28, '#');
    rows[1].replace(1, 3, "@$.");
    for (int i = 0; i < 70; ++i) {
        for (const std::string& row : rows) large += row + "\n";
        large += "\n";
    }
    textpack::Imported imported = importLevels({{"small.sok", small}}, {});
    EXPECT_TRUE(imported.errors.empty());
    EXPECT_EQ(imported.leftOut, 45);
    imported = importLevels({{"large.sok", large}}, {});
    ASSERT_EQ(imported.errors.size(), 1u);
    EXPECT_EQ(imported.errors[0].rfind("level 57 (large.sok, map 57): the pack grows past 32767 "
                                       "bytes here",
                                       0),
              0u)
        << imported.errors[0];
    EXPECT_EQ(imported.text, "");
}

} // namespace
