// tarvo-pack solve as a level designer runs it: what it prints, its exit status, and the
// solutions it stores in a text pack.
#include <gtest/gtest.h>

#include <sstream>

#include "run.h"
#include "support/packs.h"
#include "support/tempdir.h"

namespace {

// A pack of three small maps: 1 solvable, 2 unsolvable (its exit lies in a beam that
// nothing can stop), 3 too roomy to search through in a fraction of a second.
Bytes threeMaps() {
    return PackBuilder()
        .name("Solver")
        .author("Tests")
        .map(1, "Push", {"-P-", "-o-", "-T-", "x--"})
        .map(2, "Beam", {"P-o-ZE"})
        .map(3, "Roomy", {"P-----o-------", "--o----o---o--", "-----o-----o--", "-o----o-----ZE"})
        .end()
        .bytes;
}

class PackSolve : public ::testing::Test {
  protected:
    TempDir dir;
    std::string pack = dir.write("three.map", threeMaps());
};

TEST_F(PackSolve, PrintsTheSolutionAndASummary) {
    e2e::Run run = e2e::runPack({"solve", pack, "--map", "1", "--optimal"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "DLDDR\n");
    EXPECT_NE(run.err.find("map 1 \"Push\": solved in 5 turns, proven shortest"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("states expanded"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("peak memory"), std::string::npos) << run.err;

    // The solution solves the map, turn by turn through the game's turn.
    e2e::Run sim = e2e::runPack({"sim", pack, "--map", "1", "--moves", "DLDDR"});
    EXPECT_NE(sim.out.find("\"doexit\":1"), std::string::npos) << sim.out;
}

TEST_F(PackSolve, ExitStatusSaysUnsolvableOrWhichLimit) {
    e2e::Run run = e2e::runPack({"solve", pack, "--map", "2"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("unsolvable: every state it can reach was seen"), std::string::npos)
        << run.err;

    run = e2e::runPack({"solve", pack, "--map", "3", "--time-limit", "0.3"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("the time limit of 0.3 s was reached"), std::string::npos) << run.err;

    run = e2e::runPack({"solve", pack, "--map", "3", "--time-limit", "0.3", "--processor-time"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("the time limit of 0.3 s of processor time was reached"),
              std::string::npos)
        << run.err;

    run = e2e::runPack({"solve", pack, "--map", "3", "--memory-limit", "1"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("the memory limit of 1 MB was reached"), std::string::npos) << run.err;
}

// Undo takes back the step onto the conveyor switch but not the pass's memory of it: the
// next pass reverses the conveyor with nobody on the switch, and the player rides it to
// the exit. The search never tries undo, so it claims nothing there.
TEST(PackSolveUndo, NoVerdictWhereUndoCanMatter) {
    TempDir dir;
    std::string pack = dir.write(
        "undo.map",
        PackBuilder().name("Undo").author("Tests").map(1, "Switch", {"SP4E"}).end().bytes);
    e2e::Run run = e2e::runPack({"solve", pack, "--map", "1", "--optimal"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no solution without undo"), std::string::npos) << run.err;
    e2e::Run sim = e2e::runPack({"sim", pack, "--map", "1", "--moves", "LzR.."});
    EXPECT_NE(sim.out.find("\"doexit\":1"), std::string::npos) << sim.out;
}

TEST_F(PackSolve, WithoutAMapEveryMapGetsALine) {
    e2e::Run run = e2e::runPack({"solve", pack, "--time-limit", "0.3", "--jobs", "2"});
    EXPECT_EQ(run.status, 2) << run.err; // the worst of the three
    std::istringstream lines(run.out);
    std::string header, one, two, three, more;
    std::getline(lines, header);
    std::getline(lines, one);
    std::getline(lines, two);
    std::getline(lines, three);
    EXPECT_FALSE(std::getline(lines, more));
    EXPECT_NE(header.find("turns"), std::string::npos) << header;
    EXPECT_NE(one.find("Push"), std::string::npos) << one;
    EXPECT_NE(one.find("DLDDR"), std::string::npos) << one;
    EXPECT_NE(two.find("unsolvable"), std::string::npos) << two;
    EXPECT_NE(three.find("time"), std::string::npos) << three;
}

TEST_F(PackSolve, BadInputIsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Case& c :
         {Case{{"solve"}, "solve needs PACK"}, Case{{"solve", pack, "--map", "9"}, "has no map 9"},
          Case{{"solve", pack, "--jobs", "0"}, "--jobs takes a number from 1"},
          Case{{"solve", pack, "--time-limit", "soon"}, "--time-limit takes"},
          Case{{"solve", pack, "--map"}, "--map needs a map number"},
          Case{{"solve", pack, "--fast"}, "unexpected '--fast'"},
          Case{{"solve", dir.path + "/none.map"}, "No such file or directory"}}) {
        e2e::Run run = e2e::runPack(c.args);
        EXPECT_EQ(run.status, 3) << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    e2e::Run help = e2e::runPack({"solve", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tarvo-pack solve PACK", 0), 0u) << help.out;
}

TEST(PackSolveWrite, StoresEachSolutionAfterItsMapAndKeepsTheRest) {
    TempDir dir;
    const std::string before =
        "; Mine, by hand.\nTitle: Mine\nAuthor: Me\n\nMap: 1 Push\n-P-\n-o-\n"
        "-T-\nx--\n\n; The second one.\nMap: 2 Walk\nP-E\n";
    const std::string after = "; Mine, by hand.\nTitle: Mine\nAuthor: Me\n\nMap: 1 Push\n-P-\n-o-\n"
                              "-T-\nx--\nSolution: DLDDR\n\n; The second one.\nMap: 2 Walk\nP-E\n"
                              "Solution: RRR\n";
    std::string path = dir.write("mine.txt", before);
    e2e::Run run = e2e::runPack({"solve", path, "--optimal", "--write"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("mine.txt"), after);
    EXPECT_NE(run.err.find("2 solutions written"), std::string::npos) << run.err;

    // Solved again, the maps hold their solutions already: nothing changes.
    run = e2e::runPack({"solve", path, "--map", "2", "--optimal", "--write"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("mine.txt"), after);
    EXPECT_NE(run.err.find("0 solutions written"), std::string::npos) << run.err;

    e2e::Run verify = e2e::runPack({"verify", path});
    EXPECT_EQ(verify.status, 0) << verify.out;
}

} // namespace
