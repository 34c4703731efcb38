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

// A save that fails is shown before the game ends, and what stands in the progress
// file's place is left as it was.
TEST_F(Game, ASaveThatFailsIsShownAndLeavesTheProgressFileAlone) {
    e2e::Run saved = play("3 OK", {"--shot", shots.path + "/saved.png"});
    ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
    fs::remove(root.path + "/" + kPluginDir + "tarvo.stat");
    root.makeSpecial(std::string(kPluginDir) + "tarvo.stat", TempDir::Special::Folder);
    e2e::Run failed = play("3 OK", {"--shot", shots.path + "/failed.png"});
    ASSERT_EQ(failed.status, 0) << failed.out << failed.err;
    EXPECT_EQ(failed.out.find("write '"), std::string::npos) << failed.out;
    EXPECT_TRUE(fs::is_directory(root.path + "/" + kPluginDir + "tarvo.stat"));
    EXPECT_EQ(pluginFile("tarvo.stat/inside"), "x");
    // The message box stands in the middle of the last picture.
    IndexedImage good = shot("saved.png"), bad = shot("failed.png");
    int differing = 0;
    for (int x = 200; x < 520; ++x) differing += pixel(good, x, 288) != pixel(bad, x, 288);
    EXPECT_GT(differing, 50);
}

// A FIFO, a device or a folder in the place of the configuration, the progress file or
// the pack it names: the game starts as if the file were missing, and never waits.
TEST_F(Game, SpecialFilesInThePlaceOfItsFilesCountAsMissing) {
    const std::string pack = std::string("/") + kPluginDir + "saved.map";
    for (auto kind :
         {TempDir::Special::Fifo, TempDir::Special::DevZero, TempDir::Special::Folder}) {
        for (const char* place : {"tarvo.cfg", "tarvo.stat", "saved.map"}) {
            SCOPED_TRACE(std::string(place) + " " + std::to_string(int(kind)));
            fs::remove_all(root.path + "/" + kPluginDir);
            fs::create_directories(root.path + "/" + kPluginDir);
            if (std::string(place) == "saved.map") writePluginFile("tarvo.stat", statText(pack, 1));
            root.makeSpecial(std::string(kPluginDir) + place, kind);
            e2e::Run run = play("3 HOME");
            ASSERT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(run.out.find("Gamefile:"), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("read '") != std::string::npos,
                      std::string(place) == "saved.map")
                << run.out;
        }
    }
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

// scripts/play of this build, with the environment it needs.
e2e::Run playScript(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {std::string(TARVO_SOURCE) + "/scripts/play"};
    argv.insert(argv.end(), args.begin(), args.end());
    return e2e::runProgram(argv, {{"TARVO_BUILD", e2e::kBox.substr(0, e2e::kBox.rfind('/'))}});
}

// A designer's own maps, written by hand: ./tarvo play compiles them into the receiver's
// pack folder and the game starts right in the first map or the one asked for; solved,
// it ends the pack, and the progress saved names it. The player's own progress file is
// back when the game ends.
TEST_F(Game, PlayingATextPackStartsItsMapAndPutsTheProgressFileBack) {
    if (!std::string(TARVO_EMULATOR).empty()) GTEST_SKIP() << "scripts/play runs on the PC";
    TempDir design;
    std::string text = "Title: Mine\nAuthor: Me\nMap: 1 First steps\n#######\n#P-o-T#\n#----E#\n"
                       "#######\n\nMap: 2 Back\n#####\n#E-P#\n#####\n";
    std::string pack = design.write("first.txt", text);
    struct Case {
        std::vector<std::string> map;
        std::string moves; // solve the map asked for, and only that one, to the pack's end
    } cases[] = {{{}, "moves:RRRDR. moves:LL."},
                 {{"--map", "2"}, "moves:LL."},
                 {{"--map=1"}, "moves:RRRDR. moves:LL."}};
    for (const Case& c : cases) {
        writePluginFile("tarvo.stat", statText("internal", 3));
        std::vector<std::string> args = {pack};
        args.insert(args.end(), c.map.begin(), c.map.end());
        args.insert(args.end(), {"--headless", "--root", root.path, "--keys", c.moves + " 3 OK"});
        e2e::Run run = playScript(args);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Gamefile: /lib/quorin/plugins/first.map\nName: Mine   Author: Me"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("write '/lib/quorin/plugins/tarvo.stat'"), std::string::npos)
            << run.out;
        EXPECT_EQ(pluginFile("tarvo.stat"), statText("internal", 3));
        EXPECT_FALSE(fs::exists(root.path + "/" + kPluginDir + "tarvo.stat.before-play"));
    }
    textpack::Compiled compiled = textpack::compile(text);
    EXPECT_EQ(pluginFile("first.map"), std::string(compiled.bytes.begin(), compiled.bytes.end()));
}

// However the game ends, the player's progress file comes back, or none stays when
// there was none; a map that the pack lacks is refused before anything is touched.
TEST_F(Game, PlayPutsTheProgressFileBackAfterAnErrorAndRefusesAMissingMap) {
    if (!std::string(TARVO_EMULATOR).empty()) GTEST_SKIP() << "scripts/play runs on the PC";
    TempDir design;
    std::string pack =
        design.write("one.txt", "Title: One\nAuthor: Me\nMap: 1 a\n#####\n#P-E#\n#####\n");
    std::string statPath = root.path + "/" + kPluginDir + "tarvo.stat";
    for (bool had : {true, false}) {
        if (had)
            writePluginFile("tarvo.stat", statText("internal", 3));
        else
            fs::remove(statPath);
        // The script runs out inside the map: tarvo-box fails.
        e2e::Run run = playScript({pack, "--headless", "--root", root.path, "--keys", "wait:5"});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(fs::exists(statPath), had);
        EXPECT_EQ(pluginFile("tarvo.stat"), had ? statText("internal", 3) : "");
        EXPECT_FALSE(fs::exists(statPath + ".before-play"));
    }
    writePluginFile("tarvo.stat", statText("internal", 3));
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } bad[] = {{{pack, "--map", "2"}, "has 1 maps: there is no map 2"},
               {{pack, "--map", "0"}, "--map 0: give the map's number"},
               {{pack, "--map"}, "--map needs a map number"},
               {{"--map", "1"}, "starts a map of the pack given first"}};
    for (const Case& c : bad) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--headless", "--root", root.path, "--keys", "3 OK"});
        e2e::Run run = playScript(args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.says; // the game did not start
    }
    EXPECT_EQ(pluginFile("tarvo.stat"), statText("internal", 3));
    // A progress file kept aside by an earlier play that was stopped too hard to put it
    // back is never overwritten: play says what to do and stops.
    writePluginFile("tarvo.stat.before-play", statText("internal", 5));
    e2e::Run run = playScript({pack, "--headless", "--root", root.path, "--keys", "3 OK"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("left from an earlier play"), std::string::npos) << run.err;
    EXPECT_EQ(pluginFile("tarvo.stat.before-play"), statText("internal", 5));
    EXPECT_EQ(pluginFile("tarvo.stat"), statText("internal", 3));
}

// Ctrl+C in the terminal stops the game and play alike: the progress file is back.
TEST_F(Game, PlayPutsTheProgressFileBackWhenStoppedByCtrlC) {
    if (!std::string(TARVO_EMULATOR).empty()) GTEST_SKIP() << "scripts/play runs on the PC";
    TempDir design;
    std::string pack =
        design.write("one.txt", "Title: One\nAuthor: Me\nMap: 1 a\n#####\n#P-E#\n#####\n");
    writePluginFile("tarvo.stat", statText("internal", 3));
    std::string stat = root.path + "/" + kPluginDir + "tarvo.stat";
    // play in a process group of its own, as a terminal starts it (job control on); the
    // interrupt goes to the whole group once the game is under way (its progress file is
    // in place), or after half a minute when it never is (the checks below then fail).
    std::string command =
        "set -m; \"$0\" \"$1\" --headless --root \"$2\" --keys wait:100000000 & p=$!; "
        "for i in $(seq 600); do grep -q one.map \"$3\" && break; sleep 0.05; done; "
        "sleep 0.2; kill -INT -- -$p; "
        "wait $p; echo \"status $?\"";
    e2e::Run run = e2e::runProgram(
        {"bash", "-c", command, std::string(TARVO_SOURCE) + "/scripts/play", pack, root.path, stat},
        {{"TARVO_BUILD", e2e::kBox.substr(0, e2e::kBox.rfind('/'))}}, 60000);
    EXPECT_NE(run.out.find("status 130"), std::string::npos) << run.out << run.err;
    EXPECT_EQ(pluginFile("tarvo.stat"), statText("internal", 3));
    EXPECT_FALSE(fs::exists(stat + ".before-play"));
}

TEST_F(Game, HomeInAMapAsksAndOkPlaysItAgainWhileHomeGoesBackToTheMenu) {
    e2e::Run run = play("shot:menu.png 1 OK shot:fresh.png UP shot:moved.png "
                        "HOME OK shot:again.png HOME HOME shot:menu-again.png 3 HOME");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(shot("moved.png").pixels, shot("fresh.png").pixels);
    EXPECT_EQ(shot("again.png").pixels, shot("fresh.png").pixels);
    EXPECT_EQ(shot("menu-again.png").pixels, shot("menu.png").pixels);
}

// A HOME held down in a map, as a real key press lasts several polls, leaves the map
// and waits at the "VERLOREN" question just as a tap does; a held OK answers it once.
TEST_F(Game, AHeldHomeInAMapAsksAsATapDoes) {
    e2e::Run run = play("1 OK HOME shot:tap.png HOME HOME "
                        "1 OK HOME*30 shot:held.png OK*30 shot:again.png HOME*30 HOME*30 "
                        "shot:menu.png 3 HOME");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(shot("held.png").pixels, shot("tap.png").pixels);
    EXPECT_NE(shot("again.png").pixels, shot("tap.png").pixels); // the map again
    EXPECT_NE(shot("menu.png").pixels, shot("again.png").pixels);
}

// The headless example of the README, as written there, in a folder of its own: a new
// --root folder is set up as the data directory is, so the progress is saved.
TEST(Readme, TheHeadlessExampleWorksAsWritten) {
    std::ifstream in(std::string(TARVO_SOURCE) + "/README.md");
    std::string line, example;
    while (std::getline(in, line))
        if (line.find("build/tarvo-box --headless --root") != std::string::npos) example = line;
    ASSERT_NE(example, "") << "no headless example in the README";
    std::string command = example.substr(0, example.find('#'));
    TempDir here;
    std::string rootAt = command.find("/tmp/rx") == std::string::npos ? "" : "/tmp/rx";
    ASSERT_NE(rootAt, "") << command;
    command.replace(command.find(rootAt), rootAt.size(), here.path + "/rx");
    // The built tarvo-box, under the emulator in a cross build.
    std::string box;
    for (const std::string& word : e2e::boxCommand({})) box += (box.empty() ? "" : " ") + word;
    command.replace(command.find("build/tarvo-box"), 15, box);
    e2e::Run run = e2e::runProgram({"sh", "-c", "cd \"$0\" && " + command, here.path});
    ASSERT_EQ(run.status, 0) << command << "\n" << run.out << run.err;
    EXPECT_TRUE(fs::exists(here.path + "/menu.png"));
    EXPECT_EQ(here.read("rx/lib/quorin/plugins/tarvo.stat"), statText("internal", 1));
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
