// The game end to end, as a player and a receiver see it: tarvo.so in tarvo-box
// --headless, keys from scripts, each test in a fresh receiver root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "run.h"
#include "support/packs.h"
#include "support/png.h"
#include "support/tempdir.h"
#include "textpack.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr char kPluginDir[] = "lib/quorin/plugins/";

// The stored solutions of the built-in pack's text, packs/builtin.txt, map by map.
std::vector<textpack::MapSource> builtinMaps() {
    std::ifstream in(std::string(TARVO_SOURCE) + "/packs/builtin.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    textpack::Compiled pack = textpack::compile(text);
    EXPECT_TRUE(pack.errors.empty()) << "packs/builtin.txt does not compile";
    return pack.maps;
}

// Map 1 of the built-in pack, solved: the four diamonds, the holes filled with the
// four boxes on the way, and the last turn on the exit.
std::string solutionOfBuiltinMap1() {
    std::vector<textpack::MapSource> maps = builtinMaps();
    bool stored = !maps.empty() && !maps[0].solutions.empty();
    EXPECT_TRUE(stored) << "no solution of map 1 to play";
    return stored ? maps[0].solutions[0].moves : "";
}

// What writeStatfile writes for a pack path and a highest map.
std::string statText(const std::string& pack, int highest) {
    return "# Tarvo Statistic file\n# holding last Gamefile and Map used\n\ngamefile=" + pack +
           "\nlast_map=" + std::to_string(highest) + "\n";
}

class Game : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(root.path + "/" + kPluginDir); }

    // The game in tarvo-box, headless, with a key script whose screenshots ("shot:NAME")
    // go to the temporary folder shots.
    e2e::Run play(std::string keys, std::vector<std::string> more = {}) {
        for (std::size_t at = keys.find("shot:"); at != std::string::npos;
             at = keys.find("shot:", at + 1))
            keys.insert(at + 5, shots.path + "/");
        std::vector<std::string> args = {"--headless", "--root", root.path, "--keys", keys};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(e2e::kPlugin);
        return e2e::runBox(args);
    }

    // A screenshot that a script took, by its file name in the temporary folder.
    IndexedImage shot(const std::string& name) {
        IndexedImage image;
        std::string error;
        EXPECT_TRUE(readIndexedPng(shots.path + "/" + name, image, error)) << name << ": " << error;
        return image;
    }

    // A file of the plug-in's directory in the receiver ("" when there is none).
    std::string pluginFile(const std::string& name) const {
        return root.read(std::string(kPluginDir) + name);
    }
    void writePluginFile(const std::string& name, const std::string& text) const {
        root.write(std::string(kPluginDir) + name, text);
    }

    TempDir root;
    TempDir shots;
};

// The board's cells in a screenshot: width x height cells centred on (360, 275).
std::vector<std::uint8_t> boardPixels(const IndexedImage& image, int width, int height) {
    std::vector<std::uint8_t> pixels;
    int x0 = 360 - 12 * width, y0 = 275 - 12 * height;
    for (int y = y0; y < y0 + 24 * height; ++y)
        for (int x = x0; x < x0 + 24 * width; ++x)
            pixels.push_back(image.pixels[std::size_t(y * image.width + x)]);
    return pixels;
}

std::uint8_t pixel(const IndexedImage& image, int x, int y) {
    return image.pixels[std::size_t(y * image.width + x)];
}

TEST_F(Game, PrintsTheStartParametersItPlaysWith) {
    struct Case {
        std::vector<std::string> params;
        Lines lines;
    } cases[] = {
        {{},
         {"fb_x1=40", "fb_y1=20", "fb_x2=680", "fb_y2=556", "rc_blocker_anf=50",
          "rc_blocker_rep=50"}},
        // Given after the receiver's own, so they win; the key settings in 10 ms polls.
        {{"--param", "off_x=60", "--param", "end_y=500", "--param", "rcblk_anf=300", "--param",
          "rcblk_rep=250"},
         {"fb_x1=60", "fb_y1=20", "fb_x2=680", "fb_y2=500", "rc_blocker_anf=30",
          "rc_blocker_rep=25"}},
    };
    for (const Case& c : cases) {
        e2e::Run run = play("3 HOME", c.params);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        Lines first;
        std::size_t at = 0;
        for (int i = 0; i < 6; ++i) {
            std::size_t end = run.out.find('\n', at);
            ASSERT_NE(end, std::string::npos) << run.out;
            first.push_back(run.out.substr(at, end - at));
            at = end + 1;
        }
        EXPECT_EQ(first, c.lines);
    }
}

TEST_F(Game, AMissingDeviceEndsTheGameAtOnce) {
    for (const char* param : {"fd_framebuffer=-1", "fd_rcinput=-1"}) {
        e2e::Run run = play("", {"--param", param});
        EXPECT_EQ(run.status, 1) << param << "\n" << run.out << run.err; // tarvo_exec gave -1
        EXPECT_NE(run.out.find("rc_blocker_rep=50\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("read '"), std::string::npos) << "no file read: " << run.out;
    }
}

TEST_F(Game, HomeAtTheSaveQuestionWritesNothing) {
    e2e::Run run = play("3 HOME");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(fs::exists(root.path + "/" + kPluginDir + "tarvo.stat"));
    EXPECT_EQ(run.out.find("write '"), std::string::npos) << run.out;
}

TEST_F(Game, SolvingMapOneStartsMapTwoAndTheSavedProgressComesBack) {
    // Choose map 1, solve it, look at the map that follows, give it up, leave and save.
    e2e::Run run =
        play("1 OK moves:\"" + solutionOfBuiltinMap1() + "\" shot:won.png HOME HOME 3 OK");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("write '/lib/quorin/plugins/tarvo.stat'...\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(pluginFile("tarvo.stat"), statText("internal", 2));

    // The next start makes map 2 current: the level selection starts on it.
    run = play("1 OK shot:restored.png HOME HOME 3 HOME");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("read '/lib/quorin/plugins/tarvo.stat'...\n"), std::string::npos)
        << run.out;
    // Both screens show map 2 just loaded: 19 x 12 cells, whose cell (1, 1) is floor
    // (grey in its middle); map 1's board (13 x 11) has no cell there.
    IndexedImage won = shot("won.png"), restored = shot("restored.png");
    EXPECT_EQ(won.pixels, restored.pixels);
    EXPECT_EQ(pixel(won, 360 - 12 * 19 + 36, 275 - 12 * 12 + 36), 4);
}

// Every stored solution of packs/builtin.txt, played through the real plug-in from the
// main menu: the map is chosen as the progress file leaves it, and solving it shows
// "GEWONNEN" and starts the next map (saved as the highest map reached), or after the
// last map shows the final message and returns to the menu, where 3 and OK save and
// leave. A solution that fails leaves the map running or lost, and the script ends
// elsewhere.
TEST_F(Game, EveryStoredSolutionOfTheBuiltinPackWinsItsMap) {
    std::vector<textpack::MapSource> maps = builtinMaps();
    ASSERT_EQ(maps.size(), 11u);
    int played = 0;
    for (const textpack::MapSource& map : maps) {
        for (const textpack::Solution& solution : map.solutions) {
            SCOPED_TRACE("map " + std::to_string(map.number) + ", line " +
                         std::to_string(solution.place.line));
            writePluginFile("tarvo.stat", statText("internal", map.number));
            bool last = map.number == int(maps.size());
            std::string keys = "1 OK moves:\"" + solution.moves + "\"";
            e2e::Run run = play(keys + (last ? " 3 OK" : " HOME HOME 3 OK"));
            ASSERT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(pluginFile("tarvo.stat"),
                      statText("internal", last ? map.number : map.number + 1));
            ++played;
        }
    }
    EXPECT_GE(played, 1);
}

// A designer's own map, written by hand: ./tarvo play compiles it into the receiver's
// pack folder and the game starts with it chosen; solved, it ends the pack, and the
// progress saved names it.
TEST_F(Game, PlayingATextPackChoosesItInTheGame) {
    if (!std::string(TARVO_EMULATOR).empty()) GTEST_SKIP() << "scripts/play runs on the PC";
    TempDir design;
    std::string text =
        "Title: Mine\nAuthor: Me\nMap: 1 First steps\n#######\n#P-o-T#\n#----E#\n#######\n";
    std::string pack = design.write("first.txt", text);
    std::string build = e2e::kBox.substr(0, e2e::kBox.rfind('/'));
    writePluginFile("tarvo.stat", statText("internal", 3));
    e2e::Run run = e2e::runProgram({std::string(TARVO_SOURCE) + "/scripts/play", pack, "--headless",
                                    "--root", root.path, "--keys", "1 OK moves:RRRDR. 3 OK"},
                                   {{"TARVO_BUILD", build}});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Gamefile: /lib/quorin/plugins/first.map\nName: Mine   Author: Me"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(pluginFile("tarvo.stat"), statText("/lib/quorin/plugins/first.map", 1));
    EXPECT_EQ(pluginFile("tarvo.stat.before-play"), statText("internal", 3));
    textpack::Compiled compiled = textpack::compile(text);
    EXPECT_EQ(pluginFile("first.map"), std::string(compiled.bytes.begin(), compiled.bytes.end()));
}

TEST_F(Game, HomeInAMapAsksAndOkPlaysItAgainWhileHomeGoesBackToTheMenu) {
    e2e::Run run = play("shot:menu.png 1 OK shot:fresh.png UP shot:moved.png "
                        "HOME OK shot:again.png HOME HOME shot:menu-again.png 3 HOME");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(shot("moved.png").pixels, shot("fresh.png").pixels);
    EXPECT_EQ(shot("again.png").pixels, shot("fresh.png").pixels);
    EXPECT_EQ(shot("menu-again.png").pixels, shot("menu.png").pixels);
}

TEST_F(Game, KeyZeroTogglesTheBackgroundInTheMenu) {
    // The filter starts with code 0 as the last one passed, so a 0 at the very first poll
    // would count as held: the script lets one poll go by first.
    e2e::Run run = play("wait:1 shot:a.png 0 shot:b.png 0 shot:c.png 3 HOME");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Without a configuration file the TV picture shows through.
    EXPECT_EQ(pixel(shot("a.png"), 0, 0), 0);
    EXPECT_EQ(pixel(shot("b.png"), 0, 0), 1);
    EXPECT_EQ(pixel(shot("c.png"), 0, 0), 0);
}

TEST_F(Game, ConfigurationSetsPackDirectoryBackgroundAndAllMaps) {
    fs::create_directories(root.path + "/packs");
    writePluginFile("tarvo.cfg", "# settings\ngamefile_path=/packs\nbackground_tv=0\n"
                                 "enable_all_maps=1\n");
    // All maps playable: ten steps right reach map 11.
    std::string tenSteps;
    for (int i = 0; i < 10; ++i) tenSteps += " RIGHT";
    e2e::Run run = play("shot:menu.png 1" + tenSteps + " OK shot:map11.png HOME HOME 3 OK");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pixel(shot("menu.png"), 0, 0), 1); // background_tv=0: black
    // The progress file lies in the configured directory, with every map playable.
    EXPECT_EQ(root.read("packs/tarvo.stat"), statText("internal", 11));
    EXPECT_EQ(pluginFile("tarvo.stat"), "");

    // Map 11 as the same game shows it when it starts there.
    writePluginFile("tarvo.cfg", "# settings\ngamefile_path=/packs/\nbackground_tv=0\n");
    root.write("packs/tarvo.stat", statText("internal", 11));
    run = play("1 OK shot:direct.png HOME HOME 3 HOME");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(shot("map11.png").pixels, shot("direct.png").pixels);
}

// A one-map pack of rows, with the same names whatever the rows.
std::string onePack(const Grid& rows) {
    Bytes bytes = PackBuilder().name("Band").author("Tests").map(1, "Belt", rows).end().bytes;
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(Game, AMapThatDoesNotLoadEndsTheGame) {
    Bytes bytes = packWithoutGrid();
    writePluginFile("broken.map", std::string(bytes.begin(), bytes.end()));
    writePluginFile("tarvo.stat", statText("/lib/quorin/plugins/broken.map", 1));
    e2e::Run run = play("1 OK");
    EXPECT_EQ(run.status, 1) << run.out << run.err; // tarvo_exec gave -1, without a question
    EXPECT_EQ(pluginFile("tarvo.stat"), statText("/lib/quorin/plugins/broken.map", 1));
}

TEST_F(Game, ThePackSelectionOffersThePacksInThePackDirectory) {
    writePluginFile("mine.map", onePack({"P-D-E"}));
    writePluginFile("notes.txt", "not a pack");
    // The list is "internal" and mine.map: one step down, OK, then play its map 1.
    e2e::Run run = play("2 DOWN OK 1 OK shot:mine.png HOME HOME 3 OK");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(pluginFile("tarvo.stat"), statText("/lib/quorin/plugins/mine.map", 1));
    // The board is the pack's 5 x 1 cells: the cells are drawn, the pixel beside them not.
    IndexedImage mine = shot("mine.png");
    EXPECT_NE(pixel(mine, 360 - 12 * 5, 275 - 12), pixel(mine, 360 - 12 * 5 - 1, 275 - 12));
}

TEST_F(Game, IdleTicksCarryABoxAlongTheConveyorsWithNoKeyPressed) {
    // Pushed onto the first conveyor, the box rides to the floor at the end, one cell
    // every rcblk_rep keyless polls.
    writePluginFile("belt.map", onePack({"Po66-"}));
    writePluginFile("tarvo.stat", statText("/lib/quorin/plugins/belt.map", 1));
    e2e::Run run = play("1 OK RIGHT wait:40 shot:early.png wait:160 shot:carried.png "
                        "HOME HOME 3 HOME");
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // The same board as the map that shows where the box ends.
    writePluginFile("belt.map", onePack({"-P66o"}));
    run = play("1 OK shot:expected.png HOME HOME 3 HOME");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<std::uint8_t> expected = boardPixels(shot("expected.png"), 5, 1);
    EXPECT_NE(boardPixels(shot("early.png"), 5, 1), expected); // no idle tick yet
    EXPECT_EQ(boardPixels(shot("carried.png"), 5, 1), expected);
}

} // namespace
