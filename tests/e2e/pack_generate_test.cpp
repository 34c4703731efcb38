// tarvo-pack generate as a designer runs it: a small pack of new maps that check passes
// with no warning and verify solves, the same pack again from the same seed, and bad
// options refused with a reason.
#include <gtest/gtest.h>

#include "run.h"
#include "support/tempdir.h"

namespace {

// The first run writes two 7x7 maps with two boxes from seed 11. Check and verify then read that
// file. A second run differs only in its output path and must write the very same text.
TEST(PackGenerate, MakesMapsThatCheckAndVerifyPassTheSameFromTheSameSeed) {
    TempDir dir;
    std::string pack = dir.path + "/new.txt";
    std::vector<std::string> args = {"generate", "--size", "7x7", "--boxes", "2", "--count",
                                     "2",        "--seed", "11",  "-o",      pack};
    e2e::Run run = e2e::runPack(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The summary goes to standard error, led by the pack's path and the count of maps made
    // against maps asked for. The solution lengths that follow it are not matched.
    EXPECT_NE(run.err.find(pack + ": 2 of 2 maps, solutions of "), std::string::npos) << run.err;
    std::string text = dir.read("new.txt");
    // The pack records the command that made it as a comment line. Only its leading options are
    // matched here.
    EXPECT_NE(text.find("; Made by tarvo-pack generate --size 7x7 --boxes 2 "), std::string::npos)
        << text;
    EXPECT_NE(text.find("Map: 2 "), std::string::npos) << text;

    e2e::Run checked = e2e::runPack({"check", pack});
    EXPECT_EQ(checked.status, 0);
    // Comparing check's whole output, and not a part of it, is what rules out any warning or error
    // line.
    EXPECT_EQ(checked.out, pack + ": 2 maps, 0 warnings, 0 errors\n");
    e2e::Run verified = e2e::runPack({"verify", pack});
    EXPECT_EQ(verified.status, 0) << verified.out;
    EXPECT_NE(verified.out.find("2 solved, 0 failed, 0 without a solution"), std::string::npos)
        << verified.out;

    std::string again = dir.path + "/again.txt";
    args.back() = again;
    ASSERT_EQ(e2e::runPack(args).status, 0);
    // For the texts to match, nothing written into the pack may depend on the output path or on
    // the moment of the run.
    EXPECT_EQ(dir.read("again.txt"), text);
}

// The test expects the half-second limit to stop the run long before 50 maps of 12x10 with five
// boxes are made. Even so, the file must hold a pack that check accepts, with the generated title.
TEST(PackGenerate, ATimeLimitWritesTheMapsMadeSoFar) {
    TempDir dir;
    std::string pack = dir.path + "/cut.txt";
    e2e::Run run = e2e::runPack({"generate", "--size", "12x10", "--boxes", "5", "--count", "50",
                                 "--time-limit", "0.5", "-o", pack});
    // Status 2 marks a run stopped by its limit. The refused options below expect 3 instead.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("the time limit of 0.5 s stopped it"), std::string::npos) << run.err;
    EXPECT_EQ(e2e::runPack({"check", pack}).status, 0);
    EXPECT_NE(dir.read("cut.txt").find("Title: Generated"), std::string::npos);
}

// Each case is one option list after "generate". It must fail with status 3 and a message
// containing its text, and the file read at the end must still be empty.
TEST(PackGenerate, RefusesBadOptionsWithAReason) {
    TempDir dir;
    std::string out = dir.path + "/out.txt";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--boxes", "2", "-o", out}, "generate needs --size"},
        {{"--size", "9x8", "-o", out}, "generate needs --boxes"},
        {{"--size", "9x8", "--boxes", "2"}, "generate needs -o"},
        {{"--size", "9by8", "--boxes", "2", "-o", out}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "4x8", "--boxes", "2", "-o", out}, "at least 5 x 5"},
        {{"--size", "25x24", "--boxes", "2", "-o", out}, "does not fit the playing screen"},
        {{"--size", "6x6", "--boxes", "9", "-o", out}, "need more room"},
        {{"--size", "9x8", "--boxes", "x", "-o", out}, "--boxes takes a whole number"},
        {{"--size", "9x8", "--boxes", "2", "--players", "5", "-o", out}, "--players takes"},
        {{"--size", "9x8", "--boxes", "2", "--features", "walls", "-o", out},
         "unknown feature 'walls'"},
        {{"--size", "9x8", "--boxes", "2", "--count", "0", "-o", out}, "--count takes"},
        {{"--size", "9x8", "--boxes", "2", "--time-limit", "-1", "-o", out}, "--time-limit"},
        {{"--size", "9x8", "--boxes", "2", "-o", dir.path + "/out.map"}, "ending in .txt"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"generate"};
        // The command name goes first and the case's options follow it unchanged, so a missing -o
        // case really has no -o.
        args.insert(args.end(), c.args.begin(), c.args.end());
        e2e::Run run = e2e::runPack(args);
        // The expected message is streamed on failure, so a failing status names the case it came
        // from.
        EXPECT_EQ(run.status, 3) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // This runs after every case has been tried, so it shows that none of the refused runs left
    // anything in out.txt.
    EXPECT_EQ(dir.read("out.txt"), "");
}

} // namespace
