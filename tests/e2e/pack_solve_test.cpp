// tarvo-pack solve as a level designer runs it: what it prints, its exit status, and
// the solutions it found for the built-in pack played through tarvo.so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run.h"
#include "support/packs.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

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
    EXPECT_NE(run.err.find("unsolvable: every reachable state was seen"), std::string::npos)
        << run.err;

    run = e2e::runPack({"solve", pack, "--map", "3", "--time-limit", "0.3"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("the time limit of 0.3 s was reached"), std::string::npos) << run.err;

    run = e2e::runPack({"solve", pack, "--map", "3", "--memory-limit", "1"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("the memory limit of 1 MB was reached"), std::string::npos) << run.err;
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
          Case{{"solve", pack, "--map"}, "--map needs a value"},
          Case{{"solve", pack, "--fast"}, "unexpected '--fast'"},
          Case{{"solve", dir.path + "/none.map"}, "no such file"}}) {
        e2e::Run run = e2e::runPack(c.args);
        EXPECT_EQ(run.status, 3) << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    e2e::Run help = e2e::runPack({"solve", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tarvo-pack solve PACK", 0), 0u) << help.out;
}

// The solutions the solver found for the built-in maps: map number and moves, a line each.
std::vector<std::pair<int, std::string>> builtinSolutions() {
    std::ifstream in(std::string(TARVO_SOURCE) + "/tests/data/builtin-solutions.txt");
    std::vector<std::pair<int, std::string>> solutions;
    int number = 0;
    std::string moves;
    while (in >> number >> moves) solutions.emplace_back(number, moves);
    return solutions;
}

TEST(BuiltinSolutions, EachSolvesItsMapInTheSimulator) {
    auto solutions = builtinSolutions();
    ASSERT_FALSE(solutions.empty());
    int previous = 0;
    for (const auto& [number, moves] : solutions) {
        EXPECT_GT(number, previous) << "maps in order, each once";
        EXPECT_LE(number, 11) << "the built-in pack has eleven maps";
        previous = number;
        e2e::Run sim =
            e2e::runPack({"sim", "builtin", "--map", std::to_string(number), "--moves", moves});
        EXPECT_NE(sim.out.find("\"doexit\":1"), std::string::npos) << "map " << number;
        EXPECT_NE(sim.out.find("\"turn\":" + std::to_string(moves.size()) + ","), std::string::npos)
            << "map " << number << " is solved only by its last move";
    }
}

// In the game, solving a map starts the next one: the solutions, played one after the
// other from map 1 in tarvo.so, reach the map after the last, which the progress file
// then names.
TEST(BuiltinSolutions, PlayOneAfterTheOtherInTheGame) {
    auto solutions = builtinSolutions();
    std::string keys = "1 OK";
    int next = 1;
    for (const auto& [number, moves] : solutions) {
        if (number != next || next > 10) break; // map 11 is the last: nothing follows it
        keys += " moves:\"" + moves + "\"";
        ++next;
    }
    ASSERT_GT(next, 1) << "no solution of map 1";
    TempDir root;
    fs::create_directories(root.path + "/lib/quorin/plugins");
    e2e::Run run = e2e::runBox(
        {"--headless", "--root", root.path, "--keys", keys + " HOME HOME 3 OK", e2e::kPlugin});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(root.read("lib/quorin/plugins/tarvo.stat").find("last_map=" + std::to_string(next)),
              std::string::npos)
        << root.read("lib/quorin/plugins/tarvo.stat");
}

} // namespace
