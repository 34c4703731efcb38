// The generator of maps: its options, and maps that the solver and the check of a pack
// accept, made the same way from the same seed.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/tiles.h"
#include "check.h"
#include "generate.h"

namespace {

using generate::Made;
using generate::Settings;

// parseFeatures is checked in both directions. Each accepted list must give its bits, and the
// names that featureNames writes for those bits must parse back to the same bits. A refused list
// must report "unknown feature"; a trailing comma, an unknown name and an empty text are all
// refused.
TEST(GenerateFeatures, NamesAreReadAndBadOnesRefused) {
    struct Case {
        const char* list;
        bool ok;
        unsigned features;
    };
    const Case cases[] = {
        {"none", true, 0},
        {"holes", true, generate::kHoles},
        {"keys,lasers", true, generate::kKeysAndDoors | generate::kLasers},
        {"doors,crumbling,diamonds", true,
         generate::kKeysAndDoors | generate::kCrumbling | generate::kDiamonds},
        {"all", true,
         generate::kHoles | generate::kDiamonds | generate::kKeysAndDoors | generate::kConveyors |
             generate::kLasers | generate::kCrumbling},
        {"holes,", false, 0},
        {"walls", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // features starts at 99 so that an accepted list must write its own value. "none"
        // therefore has to set 0 rather than leave the old value in place.
        unsigned features = 99;
        std::string error;
        EXPECT_EQ(generate::parseFeatures(c.list, features, error), c.ok) << c.list;
        if (c.ok) {
            EXPECT_EQ(features, c.features) << c.list;
            unsigned again = 0;
            EXPECT_TRUE(generate::parseFeatures(generate::featureNames(features), again, error));
            EXPECT_EQ(again, features) << c.list;
        } else {
            EXPECT_NE(error.find("unknown feature"), std::string::npos) << c.list;
        }
    }
}

// settingsProblem returns "" for good settings, and otherwise a message that must contain the
// case's fragment. Cases leave candidates at 3 and minTurns at 0 unless they override them. The
// last four cases mark the bounds: candidates 0 and 101 are refused and 100 is accepted; minTurns
// 100001 is refused and 100000 is accepted.
TEST(GenerateSettings, BoardsThatCannotHoldTheirMapsAreRefused) {
    struct Case {
        int width, height, boxes, players;
        const char* problem; // "" when the settings are good
        int candidates = 3;
        int minTurns = 0;
    };
    const Case cases[] = {
        {9, 8, 3, 1, ""},
        {5, 5, 1, 1, ""},
        {4, 8, 1, 1, "at least 5 x 5"},
        {30, 21, 3, 1, "630 cells"},
        {6, 6, 6, 1, "need more room"},
        {9, 8, 3, 5, "players"},
        {9, 8, 0, 1, "at least one box"},
        {25, 24, 2, 1, "does not fit the playing screen"},
        {9, 8, 3, 1, "candidates: 1 to 100", 0},
        {9, 8, 3, 1, "candidates: 1 to 100", 101},
        {9, 8, 3, 1, "the fewest turns", 3, 100001},
        {9, 8, 3, 1, "", 100, 100000},
    };
    for (const Case& c : cases) {
        Settings s;
        s.width = c.width;
        s.height = c.height;
        s.boxes = c.boxes;
        s.players = c.players;
        s.candidates = c.candidates;
        s.minTurns = c.minTurns;
        std::string problem = generate::settingsProblem(s);
        // A good case is recognised by the empty problem text, tested through its first character.
        if (*c.problem == 0)
            EXPECT_EQ(problem, "") << c.width << "x" << c.height;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// makeMap gets a callback that returns true on every progress report and an empty fourth argument.
// The map must be made, and at least as many candidates as requested must have been kept.
Made makeOne(const Settings& s, int index) {
    Made made;
    generate::Progress progress;
    bool ok = generate::makeMap(
        s, index, [](const generate::Progress&) { return true; }, {}, made, progress);
    EXPECT_TRUE(ok);
    EXPECT_GE(progress.kept, s.candidates);
    return made;
}

// Every diagnostic of the check of a pack, as one text.
std::string diagnostics(const std::string& text) {
    check::Report report = check::checkText(text);
    // A pack that does not compile yields a leading line, so the result is empty only when the
    // text compiles and has no diagnostics.
    std::string all = report.compiled ? "" : "does not compile\n";
    for (const check::Diagnostic& d : report.diagnostics) all += d.message + "\n";
    return all;
}

// Cells are masked with kTileMask before comparing, so flag bits such as kBox on a cell do not
// hide the tile beneath them.
int count(const Made& m, std::uint8_t tile) {
    return int(std::count_if(m.cells.begin(), m.cells.end(),
                             [&](std::uint8_t c) { return (c & kTileMask) == tile; }));
}

// With seed 5 the whole pack text comes out identical when made again. Making map 1 alone gives
// the same cells as map 1 of the pair, so a map depends on the settings and its index, not on maps
// made before it.
TEST(GenerateMaps, TheSameSeedMakesTheSamePackAndEveryMapPassesTheCheck) {
    Settings s;
    s.width = 8;
    s.height = 7;
    s.boxes = 2;
    s.candidates = 2;
    s.seed = 5;
    std::vector<Made> maps = {makeOne(s, 0), makeOne(s, 1)};
    std::string text = generate::packText(s, maps, "test");
    EXPECT_EQ(diagnostics(text), "") << text;
    // Made again, the same bytes; map 1 alone is map 1 of the pair.
    EXPECT_EQ(generate::packText(s, {makeOne(s, 0), makeOne(s, 1)}, "test"), text);
    EXPECT_EQ(makeOne(s, 1).cells, maps[1].cells);
    for (const Made& m : maps) {
        // Each map holds exactly one target per box, one ClosedExit, a solution no shorter than
        // defaultMinTurns, and at least one push more than its box count.
        EXPECT_EQ(count(m, Target), s.boxes);
        int boxes = int(std::count_if(m.cells.begin(), m.cells.end(),
                                      [](std::uint8_t c) { return (c & kBox) && c < 0xE0; }));
        EXPECT_EQ(boxes, s.boxes);
        EXPECT_EQ(count(m, ClosedExit), 1);
        EXPECT_GE(int(m.moves.size()), generate::defaultMinTurns(s));
        EXPECT_GE(m.pushes, s.boxes + 1);
    }
    // A different index, or the same index under seed 6, must give different cells.
    EXPECT_NE(maps[0].cells, maps[1].cells);
    Settings other = s;
    other.seed = 6;
    EXPECT_NE(makeOne(other, 0).cells, maps[0].cells);
    // Each map says what its solution is.
    EXPECT_NE(text.find("; " + std::to_string(maps[0].moves.size()) + " turns"), std::string::npos);
    EXPECT_NE(text.find("Solution: " + maps[1].moves), std::string::npos);
}

// With only one candidate and minTurns 40, the generator must still return a map whose solution
// has at least 40 turns.
TEST(GenerateMaps, TheFloorOfTurnsHolds) {
    Settings s;
    s.width = 8;
    s.height = 7;
    s.boxes = 2;
    s.candidates = 1;
    s.minTurns = 40;
    Made m = makeOne(s, 0);
    EXPECT_GE(int(m.moves.size()), 40);
}

// Each feature is enabled alone with seed 3. At least one of its listed tiles must appear, and a
// one-map pack built from the result must pass the check without diagnostics.
TEST(GenerateMaps, EachFeatureAppearsInMapsThatPassTheCheck) {
    struct Case {
        unsigned feature;
        std::vector<std::uint8_t> tiles; // one of them appears
    };
    const Case cases[] = {
        {generate::kHoles, {Hole}},
        {generate::kDiamonds, {Diamond}},
        {generate::kKeysAndDoors, {RedKey, GreenKey, YellowKey, BlueKey}},
        {generate::kConveyors, {ConveyorUp, ConveyorDown, ConveyorLeft, ConveyorRight}},
        {generate::kLasers, {LaserEmitter}},
        {generate::kCrumbling, {CrumblingFloor}},
    };
    for (const Case& c : cases) {
        Settings s;
        s.width = 8;
        s.height = 7;
        s.boxes = 2;
        s.candidates = 1;
        s.features = c.feature;
        s.seed = 3;
        Made m = makeOne(s, 0);
        int found = 0;
        for (std::uint8_t tile : c.tiles) found += count(m, tile);
        EXPECT_GT(found, 0) << generate::featureNames(c.feature);
        if (c.feature == generate::kKeysAndDoors) {
            int doors = 0;
            // The loop relies on the door tiles being consecutive values from DoorRedA to
            // DoorBlueB; keys and doors must produce exactly one door among them.
            for (int door = DoorRedA; door <= DoorBlueB; ++door)
                doors += count(m, std::uint8_t(door));
            EXPECT_EQ(doors, 1);
        }
        EXPECT_EQ(diagnostics(generate::packText(s, {m}, "test")), "")
            << generate::featureNames(c.feature);
    }
}

} // namespace
