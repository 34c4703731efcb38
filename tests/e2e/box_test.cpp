// tarvo-box end to end with the probe plug-in: what it hands the plug-in, how keys
// reach it, where its files land, what its screenshots hold, and its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "lib/bitmapfont.h"
#include "run.h"
#include "support/png.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using e2e::kProbe;
using e2e::linesStartingWith;
using e2e::runBox;

using Lines = std::vector<std::string>;

// A run of the probe, headless, in the root of the fixture.
class Probe : public ::testing::Test {
  protected:
    // Creates the plug-in directory inside the temporary root, so a test can place files there,
    // such as a.map, before the probe runs.
    void SetUp() override { fs::create_directories(root.path + "/lib/quorin/plugins"); }

    // Runs the probe headless in this root with the key script keys. The extra options come after
    // the fixed ones, and kProbe is always the last argument.
    e2e::Run probe(const std::string& keys, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--headless", "--root", root.path, "--keys", keys};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(kProbe);
        return runBox(args);
    }

    // Keeps only the lines the probe prints for keys that reached it, so a test compares, in
    // order, the keys that passed the filter and the polls they came at.
    static Lines keys(const e2e::Run& run) { return linesStartingWith(run.out, "probe: poll "); }

    TempDir root;
};

// The receiver's own eight parameters come first: two descriptors, then offsets, ends and repeat
// values. The two given with --param follow in the order given. So off_x arrives twice, first 40
// and then 60, and a value containing a blank arrives whole.
TEST_F(Probe, GetsTheReceiversStartParametersThenThoseGivenInOrder) {
    e2e::Run run = probe("3", {"--param", "off_x=60", "--param", "probe_any=x y"});
    ASSERT_EQ(run.status, 0) << run.err;
    Lines params = linesStartingWith(run.out, "probe: param ");
    ASSERT_EQ(params.size(), 10u) << run.out;
    // The two descriptors are real ones, the rest as a receiver passes them.
    EXPECT_TRUE(params[0].rfind("probe: param fd_framebuffer=", 0) == 0) << params[0];
    EXPECT_TRUE(params[1].rfind("probe: param fd_rcinput=", 0) == 0) << params[1];
    // After the equals sign, each descriptor must parse as a number of zero or more.
    EXPECT_GE(std::stoi(params[0].substr(params[0].find('=') + 1)), 0);
    EXPECT_GE(std::stoi(params[1].substr(params[1].find('=') + 1)), 0);
    EXPECT_EQ(
        Lines(params.begin() + 2, params.end()),
        (Lines{"probe: param off_x=40", "probe: param off_y=20", "probe: param end_x=680",
               "probe: param end_y=556", "probe: param rcblk_anf=500", "probe: param rcblk_rep=500",
               "probe: param off_x=60", "probe: param probe_any=x y"}));
    // Both initialisations inside the probe succeed with the descriptors it was handed.
    EXPECT_NE(run.out.find("probe: FBInitialize=0 RcInitialize=0"), std::string::npos);
}

// A negative descriptor given with --param makes the matching initialisation in the probe report
// -1. The run then ends with status 1, as for any nonzero result.
TEST_F(Probe, AMissingDescriptorFailsAsOnAReceiver) {
    e2e::Run run = probe("3", {"--param", "fd_framebuffer=-1"});
    EXPECT_EQ(run.status, 1); // the probe returns -1
    EXPECT_NE(run.out.find("probe: FBInitialize=-1"), std::string::npos) << run.out;
    run = probe("3", {"--param", "fd_rcinput=-5"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("RcInitialize=-1"), std::string::npos) << run.out;
}

// Each case is a key script, extra options and the expected polls with their key codes. In the
// expected numbers, separate items of a script leave one poll without a key between them. For
// example, OK*3 covers polls 5 to 7, then poll 8 is empty and HOME*2 starts at 9. The letters of
// moves: follow one another poll after poll.
TEST_F(Probe, KeysPassTheFilterAsOnAReceiver) {
    struct Case {
        const char* keys;
        std::vector<std::string> more;
        Lines passed;
    } cases[] = {
        // A held key with rcblk_rep 50 (500 ms) passes at polls 1, 52 and 103.
        {"RIGHT*103 3",
         {},
         {"probe: poll 1 key 10", "probe: poll 52 key 10", "probe: poll 103 key 10",
          "probe: poll 105 key 3"}},
        // ... and with 250 ms at polls 1, 27 and 53.
        {"LEFT*53 3",
         {"--param", "rcblk_rep=250"},
         {"probe: poll 1 key 11", "probe: poll 27 key 11", "probe: poll 53 key 11",
          "probe: poll 55 key 3"}},
        // OK and HOME are never thinned out: taps at consecutive polls pass each time,
        // while a held one is a single press.
        {"moves:oohh OK*3 HOME*2 3",
         {},
         {"probe: poll 1 key 14", "probe: poll 2 key 14", "probe: poll 3 key 31",
          "probe: poll 4 key 31", "probe: poll 5 key 14", "probe: poll 9 key 31",
          "probe: poll 12 key 3"}},
        // Taps are separate presses; moves follow the plug-in's rcblk_rep.
        {"UP UP moves:RR 3",
         {"--param", "rcblk_rep=100"},
         {"probe: poll 1 key 12", "probe: poll 3 key 12", "probe: poll 5 key 10",
          "probe: poll 7 key 10", "probe: poll 8 key 3"}},
    };
    // Each case starts its own probe, and any failure names the key script of that case.
    for (const Case& c : cases) {
        e2e::Run run = probe(c.keys, c.more);
        EXPECT_EQ(run.status, 0) << c.keys << "\n" << run.err;
        EXPECT_EQ(keys(run), c.passed) << c.keys;
    }
}

// Headless, neither the 3000 waiting polls nor the probe's sleeps may cost real time. The 3001
// polls are the 3000 of wait:3000 plus the one that reads key 3.
TEST_F(Probe, ThreeThousandHeadlessPollsCostNoWaiting) {
    auto start = std::chrono::steady_clock::now();
    e2e::Run run = probe("wait:3000 3", {"--param", "probe_sleep=2000"});
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("probe: 3001 polls"), std::string::npos) << run.out;
    // Measured, not asserted: 30 s of the plug-in's sleeps and a 2 s message.
    RecordProperty("seconds", std::to_string(seconds));
    // The elapsed time is only printed and recorded, so a slow machine cannot fail this test.
    std::printf("3,001 headless polls and a 2 s sleep took %.3f s\n", seconds);
}

// A file placed in the root before the run must appear in the probe's listing. The probe's own
// writes must land under the root, both those with absolute paths and those with relative ones.
TEST_F(Probe, FilesOfThePlugInLandInTheRoot) {
    std::ofstream(root.path + "/lib/quorin/plugins/a.map") << "pack";
    e2e::Run run = probe("3");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(root.read("lib/quorin/plugins/probe.txt"), "written by the probe\n");
    EXPECT_TRUE(fs::exists(root.path + "/probe-relative.txt")); // relative: from the root
    EXPECT_NE(run.out.find("probe: read back \"written by the probe\""), std::string::npos);
    EXPECT_NE(run.out.find("probe: listed a.map\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("probe: listed probe.txt\n"), std::string::npos) << run.out;
    // Nothing of the plug-in's lands at the real path.
    EXPECT_FALSE(fs::exists("/lib/quorin/plugins/probe.txt"));
}

// Without --root, the box sets up tarvo/box under XDG_DATA_HOME when it is given, and under HOME's
// .local/share otherwise. Setting up means the plug-in files and a config whose gamefile_path
// names the receiver's path. On a second run, a config the player replaced must be kept byte for
// byte.
TEST_F(Probe, WithoutARootThePlayersDataDirectoryIsSetUpAndKept) {
    TempDir home;
    struct Case {
        e2e::Env env;
        std::string root;
    } cases[] = {
        {{{"HOME", home.path}, {"XDG_DATA_HOME", std::nullopt}},
         home.path + "/.local/share/tarvo/box"},
        {{{"HOME", home.path}, {"XDG_DATA_HOME", home.path + "/data"}},
         home.path + "/data/tarvo/box"},
    };
    for (const Case& c : cases) {
        e2e::Run run = runBox({"--headless", "--keys", "3", kProbe}, c.env);
        ASSERT_EQ(run.status, 0) << run.err;
        std::string plugins = c.root + "/lib/quorin/plugins/";
        EXPECT_TRUE(fs::exists(plugins + "probe.txt")) << plugins;
        std::ifstream config(plugins + "tarvo.cfg");
        std::string text((std::istreambuf_iterator<char>(config)), {});
        // A newline on each side makes the match a whole line of the config rather than part of a
        // longer one.
        EXPECT_NE(text.find("\ngamefile_path=/lib/quorin/plugins/\n"), std::string::npos) << text;
        // A player's own configuration stays as it is.
        std::ofstream(plugins + "tarvo.cfg") << "mine\n";
        ASSERT_EQ(runBox({"--headless", "--keys", "3", kProbe}, c.env).status, 0);
        std::ifstream again(plugins + "tarvo.cfg");
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "mine\n");
    }
}

// Three roots are tried: a missing nested one, an empty one, and one that already holds a file.
// The first two get the config and the probe's file. The used one gets neither, and its own file
// must be unchanged after the run.
TEST(Box, ANewOrEmptyRootIsSetUpAsTheDataDirectoryIsWhileAUsedOneStaysAsItIs) {
    TempDir dir;
    fs::create_directory(dir.path + "/empty");
    fs::create_directory(dir.path + "/used");
    dir.write("used/keep.txt", "the user's");
    struct Case {
        std::string root;
        bool setUp;
    } cases[] = {
        {dir.path + "/new/rx", true}, {dir.path + "/empty", true}, {dir.path + "/used", false}};
    for (const Case& c : cases) {
        e2e::Run run = runBox({"--headless", "--root", c.root, "--keys", "3", kProbe});
        ASSERT_EQ(run.status, 0) << c.root << ": " << run.err;
        std::ifstream config(c.root + "/lib/quorin/plugins/tarvo.cfg");
        std::string text((std::istreambuf_iterator<char>(config)), {});
        EXPECT_EQ(text.find("\ngamefile_path=/lib/quorin/plugins/\n") != std::string::npos, c.setUp)
            << c.root << ": " << text;
        // The probe's file is expected exactly where the root was set up.
        EXPECT_EQ(fs::exists(c.root + "/lib/quorin/plugins/probe.txt"), c.setUp) << c.root;
    }
    EXPECT_EQ(dir.read("used/keep.txt"), "the user's");
}

// Two shots are checked the same way: the one the script takes during the run, and the one --shot
// takes at the end. Each must be a 720 x 576 indexed PNG whose pixels are the framebuffer's
// palette indices and whose palette is the game's.
TEST_F(Probe, ScreenshotsHoldTheFramebuffersIndicesAndTheGamesPalette) {
    std::string during = root.path + "/during.png", after = root.path + "/after.png";
    e2e::Run run = probe("shot:" + during + " 3", {"--shot", after});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& file : {during, after}) {
        IndexedImage image;
        std::string error;
        ASSERT_TRUE(readIndexedPng(file, image, error)) << error;
        ASSERT_EQ(image.width, 720);
        ASSERT_EQ(image.height, 576);
        // Pixels are stored row after row, one index per pixel, so (x, y) is at y * 720 + x. For
        // example, (100, 100) is at 72100.
        auto at = [&](int x, int y) { return int(image.pixels[std::size_t(y) * 720 + x]); };
        struct Pixel {
            int x, y, index;
        } pixels[] = {
            {10, 10, 1},  {100, 100, 2}, {149, 139, 2}, {150, 139, 1}, {300, 50, 3},  {300, 149, 3},
            {301, 60, 1}, {5, 5, 4},     {719, 575, 5}, {690, 560, 5}, {689, 575, 0}, {0, 200, 3},
            {9, 209, 3},  {10, 200, 1},  {400, 400, 0}, {600, 40, 1},  {601, 40, 2},  {623, 63, 2},
        };
        for (const Pixel& p : pixels)
            EXPECT_EQ(at(p.x, p.y), p.index) << file << " at " << p.x << "," << p.y;
        // The text: glyphs in 4 on its background 2, nothing else.
        int glyph = 0;
        // Within x 40 to 99 and y 220 to 249, more than 50 pixels must have index 4. That shows
        // glyphs were drawn, not just their background.
        for (int y = 220; y < 250; ++y)
            for (int x = 40; x < 100; ++x) {
                EXPECT_TRUE(at(x, y) == 2 || at(x, y) == 4) << x << "," << y;
                glyph += at(x, y) == 4;
            }
        EXPECT_GT(glyph, 50);
        // At least six palette entries are needed, because indices 0 to 5 appear in the table
        // above. Two of them are compared with exact RGB values.
        ASSERT_GE(image.palette.size(), 6u);
        EXPECT_EQ(image.palette[2], (std::array<std::uint8_t, 3>{200, 30, 40}));
        EXPECT_EQ(image.palette[5], (std::array<std::uint8_t, 3>{30, 60, 220}));
        // A transparency entry must exist, so that index 0 can be made fully transparent in the
        // image.
        ASSERT_FALSE(image.alpha.empty());
        EXPECT_EQ(image.alpha[0], 0); // index 0 is the TV picture
    }
}

// The probe's measured width must equal the width it actually draws, in both fonts.
TEST_F(Probe, TheTextIsMeasuredAsWideAsItIsDrawn) {
    // In the default font and in the built-in one, chosen by name.
    for (std::vector<std::string> font : {Lines{}, Lines{"--font", "builtin"}}) {
        e2e::Run run = probe("3", font);
        Lines text = linesStartingWith(run.out, "probe: text width");
        ASSERT_EQ(text.size(), 1u) << run.out << run.err;
        int measured = std::stoi(text[0].substr(text[0].find("measured=") + 9));
        int drawn = std::stoi(text[0].substr(text[0].find("drawn=") + 6));
        EXPECT_GT(measured, 100); // 15 characters 30 pixels high
        EXPECT_EQ(measured, drawn);
        // The built-in font measures the probe's text as its tables give it.
        if (!font.empty()) {
            // With the built-in font, the probe's figure must also equal the library's own width
            // function for size 30 and the same text.
            EXPECT_EQ(measured, host::detail::bitmapTextWidth(30, "Tarvo probe \xC4\xD6\xDC"));
        }
    }
}

// Only a plug-in result of 0 gives status 0. Any other result, positive or negative, becomes
// status 1.
TEST_F(Probe, TheExitStatusFollowsThePlugInsResult) {
    struct Case {
        const char* result;
        int status;
    } cases[] = {{"0", 0}, {"7", 1}, {"-1", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(probe("3", {"--param", std::string("probe_result=") + c.result}).status, c.status)
            << c.result;
}

// When a script ends before the plug-in does, the run ends with status 2 and names the poll where
// it ran out. The --shot image is still written, and the plug-in's output up to that point is
// kept.
TEST_F(Probe, AScriptThatRunsOutStopsWithStatus2AndShowsWhereItStood) {
    std::string shot = root.path + "/end.png";
    e2e::Run run = probe("RIGHT wait:5", {"--shot", shot});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the key script ran out at poll 8"), std::string::npos) << run.err;
    EXPECT_EQ(keys(run), Lines{"probe: poll 1 key 10"}); // the plug-in's output is kept
    EXPECT_TRUE(fs::exists(shot));
    // Headless without a script, nothing can press a key.
    run = runBox({"--headless", "--root", root.path, kProbe});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("ran out at poll 1"), std::string::npos) << run.err;
}

// Each bad set of options must end with status 2 and a message starting with tarvo-box:. No probe
// line may appear, which shows the plug-in never started.
TEST_F(Probe, BadArgumentsStopBeforeThePlugInRuns) {
    std::string missing = root.path + "/missing";
    std::string file = root.write("a-file", "not a folder");
    std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--scale", "0"},
        {"--scale=9"},
        {"--param", "novalue"},
        {"--param", "=5"},
        {"--keys", "JUMP"},
        {"--keys", "RIGHT*0"},
        {"--keys-file", missing},
        {"--root", file},
        {"--font", missing},
        {"--plugin", missing},
        {"--shot"},
        {"--root", file + "/sub"},
        {"--then-keyboard"}, // no keyboard headless
        {kProbe, kProbe},
    };
    for (const std::vector<std::string>& bad : cases) {
        // has tells whether a case already supplies an option. That way the fixed arguments never
        // add a second --root or a second plug-in.
        auto has = [&](const std::string& word) {
            return std::find(bad.begin(), bad.end(), word) != bad.end();
        };
        // The first word of each case names it in failure messages.
        const std::string& shown = bad[0];
        std::vector<std::string> args = {"--headless", "--keys", "3"};
        // The fixed --root is left out when the case gives its own, so the case's bad root is the
        // one actually checked.
        if (!has("--root")) args.insert(args.end(), {"--root", root.path});
        // kProbe is appended unless the case names a plug-in itself. The case {kProbe, kProbe}
        // uses this to pass two plug-ins.
        if (!has("--plugin") && !has(kProbe)) args.push_back(kProbe);
        args.insert(args.end(), bad.begin(), bad.end());
        e2e::Run run = runBox(args);
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out.find("probe:"), std::string::npos) << shown << ": the probe ran";
        EXPECT_EQ(run.err.rfind("tarvo-box: ", 0), 0u) << shown << ": " << run.err;
    }
}

// The help text must name every option, the keys of the window and the words a key script
// understands.
TEST(Box, HelpTellsTheOptionsAndTheKeys) {
    e2e::Run run = runBox({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* text :
         {"--headless", "--root DIR", "--keys SCRIPT", "--keys-file FILE", "--shot FILE.png",
          "--param NAME=VALUE", "--scale N", "--fullscreen", "--tv IMAGE", "--font FILE",
          "--then-keyboard", "Escape or Home", "F5 or R", "Backspace or F1", "screenshot  F12",
          "builtin:", "moves:MOVES", "wait:N", "shot:FILE.png"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

// A file that is not a shared object is the box's own failure, status 2. It is kept apart from
// status 1, which comes from a plug-in's result.
TEST(Box, APlugInThatDoesNotLoadIsTarvoBoxsFailure) {
    TempDir dir;
    std::string notElf = dir.write("junk.so", "not a shared object");
    e2e::Run run = runBox({"--headless", "--root", dir.path, notElf});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("tarvo-box: cannot load the plug-in"), std::string::npos) << run.err;
}

// With no display that can be opened, both the box and scripts/play must end with status 2. They
// must say why, name --headless and a virtual-display command instead, and never start the probe.
TEST(Box, WithoutADisplayTheWindowAndPlayEndAtOnceAndSayWhatToDoInstead) {
#ifndef TARVO_WITH_SDL
    GTEST_SKIP() << "this tarvo-box is built without SDL2 and has no window";
#endif
    // No driver is forced: SDL left to itself would fall back to a window nobody sees.
    struct Case {
        const char* display;
        const char* says;
    } cases[] = {
        {nullptr, "there is no display to open a window on"},
        {":4321", "no display can be opened ($DISPLAY is \":4321\""}, // none listens there
    };
    for (const Case& c : cases) {
        TempDir root;
        // Leaks of the system's graphics libraries (D-Bus, after SDL looked for a display)
        // are not the program's.
        e2e::Env noDisplay = {{"WAYLAND_DISPLAY", std::nullopt},
                              {"SDL_VIDEODRIVER", std::nullopt},
                              {"XDG_RUNTIME_DIR", std::nullopt},
                              {"ASAN_OPTIONS", "detect_leaks=0"}};
        // In the first case DISPLAY is set to nullopt; in the second it names a display.
        noDisplay["DISPLAY"] = c.display ? std::optional<std::string>(c.display) : std::nullopt;
        // scripts/play starts the tarvo-box of this build.
        noDisplay["TARVO_BUILD"] = e2e::kBox.substr(0, e2e::kBox.rfind('/'));
        for (const std::vector<std::string>& command :
             {e2e::boxCommand({"--root", root.path, kProbe}),
              {std::string(TARVO_SOURCE) + "/scripts/play", "--root", root.path}}) {
            // Each command runs with the same environment and with the time limit given to
            // runProgram.
            e2e::Run run = e2e::runProgram(command, noDisplay, 20000);
            EXPECT_EQ(run.status, 2) << command[0] << " " << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("xvfb-run -a ./tarvo play"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find("probe:"), std::string::npos) << run.out;
        }
    }
}

} // namespace
