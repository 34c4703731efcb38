// tarvo-pack import as a level designer runs it: Sokoban level files in, a text pack out,
// the levels it skips and those that start with a goal taken named on standard error.
#include <gtest/gtest.h>

#include "run.h"
#include "support/tempdir.h"

namespace {

class PackImport : public ::testing::Test {
  protected:
    TempDir dir;
    std::string levels = dir.write("set.sok", "; 1 'Push'\n"
                                              "######\n"
                                              "#@ $.#\n"
                                              "######\n"
                                              "\n"
                                              "; 2 'Open'\n"
                                              "####\n"
                                              "#@$.\n"
                                              "####\n"
                                              "\n"
                                              "; 3 'Taken'\n"
                                              "#######\n"
                                              "#@$.* #\n"
                                              "#######\n");
};

TEST_F(PackImport, WritesAPackThatTheSolverSolvesAndNamesWhatItSkips) {
    std::string pack = dir.path + "/set.txt";
    e2e::Run run = e2e::runPack({"import", levels, "-o", pack, "--author", "Me"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, levels +
                           ":8:2: skipped: level 2: the player outside the walls: the "
                           "level is not closed\n" +
                           levels + ": note: level 3 (map 3): 1 box starts on a goal\n" + pack +
                           ": 2 maps from 3 levels, 1 skipped; 1 starts with a box "
                           "or the player on a goal\n");
    std::string text = dir.read("set.txt");
    EXPECT_NE(text.find("Title: set\nAuthor: Me\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Map: 1 1 'Push'\n#x####\n#P-oT#\n"), std::string::npos) << text;

    // The map is won by the push and the walk out through the exit.
    e2e::Run solve = e2e::runPack({"solve", pack, "--map", "1", "--optimal"});
    EXPECT_EQ(solve.status, 0) << solve.err;
    // Two pushes, the walk back, onto the exit, and off the board at the next turn.
    ASSERT_EQ(solve.out.size(), 7u) << solve.out;
    EXPECT_EQ(solve.out.substr(0, 5), "RRLLU");
    e2e::Run sim = e2e::runPack({"sim", pack, "--map", "1", "--moves", solve.out.substr(0, 6)});
    EXPECT_NE(sim.out.find("\"doexit\":1"), std::string::npos) << sim.out;
    EXPECT_EQ(e2e::runPack({"solve", pack, "--map", "3"}).status, 0);
}

TEST_F(PackImport, RefusesBadInputAndWritesNothing) {
    std::string kept = dir.write("kept.txt", "old");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"import"}, "import needs one or more level files"},
        {{"import", dir.path + "/none.sok", "-o", kept}, "none.sok"},
        {{"import", levels, "--levels", "3-2", "-o", kept},
         "--levels takes N-M, N- or N with 1 <= N <= M, not '3-2'"},
        {{"import", levels, "--levels", "4-", "-o", kept},
         "no level chosen: the files hold 3 levels"},
    };
    for (const Case& c : cases) {
        e2e::Run run = e2e::runPack(c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(dir.read("kept.txt"), "old");
}

} // namespace
