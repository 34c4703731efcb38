// The check of a pack as a list of diagnostics, as tarvo-pack check prints it and the
// level editor shows it: what can never happen on a map, each at its cell's line and
// column, and maps that play as meant left without a word.
#include <gtest/gtest.h>

#include <string>

#include "board/pack.h"
#include "check.h"
#include "host/settings.h"
#include "support/packs.h"

namespace {

using check::Diagnostic;
using check::Report;
using check::Severity;

// A text pack of one map, number 1, with rows as its grid: the grid starts on line 2.
std::string onePack(const Grid& rows, const std::string& name = "m") {
    std::string text = "Map: 1 " + name + "\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// "LINE:COL: MESSAGE" of each warning.
std::vector<std::string> warnings(const Report& report) {
    std::vector<std::string> lines;
    for (const Diagnostic& d : report.diagnostics) {
        EXPECT_EQ(d.severity, Severity::Warning) << d.message;
        lines.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message);
    }
    return lines;
}

// Maps that can never be solved, or that the game plays otherwise than they look.
TEST(Check, WarnsOfWhatNoGameCanReach) {
    const struct {
        const char* what;
        Grid rows;
        std::vector<std::string> expected;
    } cases[] = {
        {"a box in a corner, away from the target",
         {"######", "#o-PT#", "#----#", "#---x#", "######"},
         {"3:2: map 1 cell (1, 1): this box can never reach a target",
          "3:5: map 1 cell (4, 1): no box can ever reach this target: the exits never open"}},
        {"an exit behind a wall",
         {"#######", "#P-E#E#", "#######"},
         {"3:6: map 1 cell (5, 1): no player can reach this exit"}},
        {"a key behind a wall",
         {"#######", "#PRE#r#", "#######"},
         {"3:6: map 1 cell (5, 1): no player can reach this red key"}},
        {"a diamond behind a wall",
         {"#######", "#P-E#D#", "#######"},
         {"3:6: map 1 cell (5, 1): no player can reach this diamond"}},
        {"a player walled in",
         {"#######", "#P#P-E#", "#######"},
         {"3:2: map 1 cell (1, 1): this player is walled in: it can never reach an exit"}},
        {"a box that starts on a target",
         {"######", "#*P-E#", "######"},
         {"3:2: map 1 cell (1, 1): a box starts on this target, so it does not count toward "
          "opening the exits: the game counts only the targets that start empty"}},
        {"a player that starts on a target",
         {"#####", "#p-E#", "#####"},
         {"3:2: map 1 cell (1, 1): a player starts on this target, so it does not count toward "
          "opening the exits: the game counts only the targets that start empty"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Report report = check::checkText(onePack(c.rows));
        ASSERT_TRUE(report.compiled);
        EXPECT_EQ(report.maps, 1u);
        EXPECT_EQ(warnings(report), c.expected);
        EXPECT_EQ(report.count(Severity::Error), 0);
    }
}

// One map of each feature that plays as meant: no warning at all.
TEST(Check, LeavesMapsThatPlayAsMeantAlone) {
    const struct {
        const char* what;
        Grid rows;
    } cases[] = {
        {"a box pushed onto its target", {"#######", "#Po-T-#", "#----x#", "#######"}},
        {"a box that fills a hole, and one for the target",
         {"######", "#P--x#", "#o-o-#", "#.#T##", "######"}},
        {"a key, its door, a diamond and the exit in reach", {"#######", "#PrRDE#", "#######"}},
        {"two players, each with a way out", {"########", "#P-E-P-#", "########"}},
        {"an exit beyond a conveyor", {"######", "#P66E#", "######"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Report report = check::checkText(onePack(c.rows));
        ASSERT_TRUE(report.compiled);
        EXPECT_EQ(warnings(report), std::vector<std::string>{});
    }
}

// What the playing screen does to a map, laid out in the receiver's default safe area and
// measured in the built-in font (W is 12 pixels wide at the header's size): the header
// "  by   -  01.  NAME" ends at the screen's edge with 49 of them.
TEST(Check, WarnsOfWhatThePlayingScreenCuts) {
    const struct {
        const char* what;
        std::string name;
        Grid rows;
        std::vector<std::string> expected;
    } cases[] = {
        {"a name that just fits", std::string(49, 'W'), {"#P-E#"}, {}},
        {"a name one letter too wide",
         std::string(50, 'W'),
         {"#P-E#"},
         {"1:1: map 1: the header runs 12 pixels past the screen's edge, cutting the map's name"}},
        {"a name too long for the header's line",
         std::string(120, 'i'),
         {"#P-E#"},
         {"1:1: map 1: the header cuts the map's name: it shows \"  by   -  01.  " +
          std::string(93, 'i') + "...\""}},
        {"a board wider than the screen",
         "m",
         {"P" + std::string(29, '-') + "E"},
         {"2:1: map 1 cell (0, 0): 2 of the 31 cells lie off the screen and are never drawn "
          "(the board is 31 x 1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Report report = check::checkText(onePack(c.rows, c.name));
        ASSERT_TRUE(report.compiled);
        EXPECT_EQ(warnings(report), c.expected);
    }
}

// The screen is laid out in the default safe area whatever the game's settings are now,
// and the settings stay as they were.
TEST(Check, TheScreenIsTheReceiversDefaultOneAndTheSettingsStay) {
    resetSettings();
    settings.off_x = 300;
    Report report = check::checkText(onePack({"#P-E#"}, std::string(49, 'W')));
    EXPECT_EQ(warnings(report), std::vector<std::string>{});
    EXPECT_EQ(settings.off_x, 300);
    resetSettings();
}

// A text that does not compile gives the compiler's errors at their places, and nothing
// else; a map the game refuses is an error of the check.
TEST(Check, ErrorsAreTheCompilersAndTheGamesRefusals) {
    Report broken = check::checkText("Map: 1 ragged\n#P#\n#-#-\n");
    EXPECT_FALSE(broken.compiled);
    ASSERT_EQ(broken.diagnostics.size(), 1u);
    EXPECT_EQ(broken.diagnostics[0].severity, Severity::Error);
    EXPECT_EQ(broken.diagnostics[0].line, 3);
    EXPECT_EQ(broken.diagnostics[0].column, 4);
    EXPECT_EQ(broken.diagnostics[0].message, "ragged row: 4 cells, the map's first row has 3");

    Report refused = check::checkText("Chunk: 55 01 77 00 04 02 01 01 01\n");
    ASSERT_TRUE(refused.compiled);
    ASSERT_EQ(refused.diagnostics.size(), 1u);
    EXPECT_EQ(refused.diagnostics[0].severity, Severity::Error);
    EXPECT_EQ(refused.diagnostics[0].line, 1);
    EXPECT_EQ(refused.diagnostics[0].message,
              "map 1: the game refuses the map: no player start (P, or p on a target)");
}

// Pack bytes are checked alike, without places; the pack and the record that were
// current before are current again afterwards.
TEST(Check, PackBytesHaveNoPlacesAndThePackStaysAsItWas) {
    Bytes other = PackBuilder().name("Other").map(1, "x", {"#P-E#"}).end().bytes;
    usePackBytes(other);
    Bytes pack = PackBuilder()
                     .name("Checked")
                     .map(1, "a", {"#######", "#P-E#D#", "#######"})
                     .map(3, "b", {"#P-E#"})
                     .end()
                     .bytes;
    Report report = check::checkBytes(pack.data(), pack.size());
    EXPECT_EQ(report.maps, 2u);
    ASSERT_EQ(report.diagnostics.size(), 3u);
    const Diagnostic& diamond = report.diagnostics[0];
    EXPECT_EQ(diamond.message, "map 1 cell (5, 1): no player can reach this diamond");
    EXPECT_EQ(diamond.map, 1);
    EXPECT_EQ(diamond.cell, 12);
    EXPECT_EQ(diamond.line, 0);
    EXPECT_EQ(report.diagnostics[1].message,
              "map 3: the level screen offers maps 1 to 2: this one is never chosen");
    EXPECT_EQ(report.diagnostics[2].message,
              "no map 2: choosing it on the level screen ends the game");
    EXPECT_EQ(report.diagnostics[2].map, -1);

    EXPECT_EQ(data, other.data());
    EXPECT_EQ(dataSize, other.size());
    EXPECT_STREQ(map.packName, "Other");
}

} // namespace
