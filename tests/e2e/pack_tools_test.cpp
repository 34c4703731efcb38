// tarvo-pack as programs and designers read it: standard output holds only the result,
// and every refusal says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/pack.h"
#include "run.h"
#include "support/packs.h"
#include "support/tempdir.h"

namespace {

using e2e::runPack;

// Three rows of five cells with the player and the exit inside one wall ring. info reports it as
// 5x3, and the moves RR. take the player to its exit.
const Grid kRoom = {"#####", "#P-E#", "#####"};

// Each test gets its own TempDir, so files written by one test are never seen by another.
class PackTools : public ::testing::Test {
  protected:
    TempDir dir;
};

// One move must give exactly one line of output: a JSON object whose turn field is 1, with nothing
// on standard error.
TEST_F(PackTools, SimPrintsOnlyJsonAndNothingElse) {
    std::string pack =
        dir.write("my.map", PackBuilder().name("Mine").map(1, "a", kRoom).end().bytes);
    e2e::Run run = runPack({"sim", pack, "--map", "1", "--moves", "R"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The first newline has to be the last character, which rules out both a second line and a
    // missing final newline.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    EXPECT_EQ(run.out.rfind("{\"turn\":1,", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

// The game's report lines about the packs it reads are the game's: no command prints
// them, on standard output or on standard error.
TEST_F(PackTools, NoCommandPrintsTheGamesReport) {
    // The pack is named Mine so that a report of it would contain "Name: Mine". Both the binary
    // pack and an equivalent text pack are run through every command listed.
    std::string pack =
        dir.write("my.map", PackBuilder().name("Mine").map(1, "a", kRoom).end().bytes);
    std::string text = dir.write("my.txt", "Title: Mine\nMap: 1 a\n#####\n#P-E#\n#####\n");
    const std::vector<std::string> commands[] = {
        {"info", pack},
        {"info", pack, "--json"},
        {"sim", pack, "--map", "1"},
        {"render", pack, "--map", "1", "-o", dir.path + "/m.png"},
        {"decompile", pack},
        {"check", pack},
        {"verify", pack},
        {"export", pack, "-o", dir.path + "/e.map"},
        {"compile", text, "-o", dir.path + "/c.map"},
        {"check", text},
    };
    // The trace names the command and its first argument, so a failure shows which of the ten runs
    // it came from.
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        e2e::Run run = runPack(args);
        EXPECT_EQ(run.status, 0) << run.err;
        // Both streams are searched, since the report could come out on either one.
        for (const std::string& printed : {run.out, run.err}) {
            EXPECT_EQ(printed.find("Gamefile:"), std::string::npos) << printed;
            EXPECT_EQ(printed.find("Name: Mine"), std::string::npos) << printed;
        }
        // Standard error must be empty too, so even the commands that write files print nothing
        // there on success.
        EXPECT_EQ(run.err, "");
    }
}

// Every command that reads a pack takes a text pack too, as the pack it compiles to.
TEST_F(PackTools, EveryCommandTakesATextPack) {
    // The text pack and the built pack describe the same map with the same title and author. Each
    // command runs on both and must give the same non-empty output, with nothing on standard
    // error.
    std::string text =
        dir.write("mine.txt", "Title: Mine\nAuthor: Me\nMap: 1 a\n#####\n#P-E#\n#####\n");
    std::string pack = dir.write(
        "mine.map", PackBuilder().name("Mine").author("Me").map(1, "a", kRoom).end().bytes);
    const std::vector<std::string> commands[] = {
        {"info"},      {"info", "--json"}, {"sim", "--map", "1", "--moves", "RR."},
        {"decompile"}, {"verify"},
    };
    // args is taken by value, since each command's list is changed before it is run.
    for (auto args : commands) {
        SCOPED_TRACE(args[0]);
        // The pack path goes straight after the command name, ahead of the options. args[1] is
        // then swapped to the binary pack for the second run.
        args.insert(args.begin() + 1, text);
        e2e::Run fromText = runPack(args);
        args[1] = pack;
        e2e::Run fromPack = runPack(args);
        EXPECT_EQ(fromText.status, 0) << fromText.err;
        EXPECT_EQ(fromText.err, "");
        EXPECT_NE(fromText.out, "");
        EXPECT_EQ(fromText.out, fromPack.out);
    }
    // The text pack's map also plays through: the same moves end with doexit set.
    EXPECT_NE(runPack({"sim", text, "--map", "1", "--moves", "RR."}).out.find("\"doexit\":1"),
              std::string::npos);

    // Exporting the text pack must yield the exact bytes PackBuilder made. This ties compile's
    // encoding, title and author included, to the builder's.
    e2e::Run exported = runPack({"export", text, "-o", dir.path + "/exported.map"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(dir.read("exported.map"), dir.read("mine.map"));

    // Each picture is written next to its source as path plus ".png", giving mine.txt.png and
    // mine.map.png.
    for (const std::string& from : {text, pack}) {
        e2e::Run render = runPack({"render", from, "--map", "1", "-o", from + ".png"});
        EXPECT_EQ(render.status, 0) << render.err;
    }
    EXPECT_EQ(dir.read("mine.txt.png"), dir.read("mine.map.png"));
    // Without this check, two failed renders that both produced empty files would pass the
    // equality above.
    EXPECT_NE(dir.read("mine.txt.png"), "");
}

// A file that is neither a text pack nor a pack says so in words, and a text pack under
// another name is told apart.
TEST_F(PackTools, AFileThatIsNoPackSaysSo) {
    // The expected message for this 202-byte file is that its chunk at offset 0 runs past the end.
    // mine.pack holds text under a name that does not end in .txt.
    std::string garbage = dir.write("garbage.dat", std::string(202, '\x7f'));
    std::string text = dir.write("mine.pack", "Map: 1 a\n#P-E#\n");
    for (const char* command : {"info", "check", "verify", "decompile", "export"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, garbage};
        // export alone needs -o. The test later checks that the file x was never created.
        if (std::string(command) == "export") args = {command, garbage, "-o", dir.path + "/x"};
        e2e::Run run = runPack(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tarvo-pack: " + garbage +
                               ": not a level pack: the chunk at offset 0 runs past the end of "
                               "the file (202 bytes)\n");
        // For the text-pack contents, only the message's start and its closing hint are fixed; the
        // reason in between is not.
        args[1] = text;
        run = runPack(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("tarvo-pack: " + text + ": not a level pack: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("; it reads as a text pack, which tarvo-pack takes under a name "
                               "ending in .txt\n"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/x"));

    // And the other way round: a pack's bytes under a text pack's name.
    std::string bytes =
        dir.write("bytes.txt", PackBuilder().name("x").map(1, "a", kRoom).end().bytes);
    for (const char* command : {"info", "check", "compile"}) {
        SCOPED_TRACE(command);
        // Only compile needs -o. Every other command is run again without it, so that the run
        // being checked has the right arguments.
        e2e::Run run = runPack({command, bytes, "-o", dir.path + "/y.map"});
        if (std::string(command) != "compile") run = runPack({command, bytes});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(bytes + ":1:"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("tarvo-pack: " + bytes +
                               ": not a text pack: it holds the bytes of a pack, which "
                               "tarvo-pack reads under a name that does not end in .txt\n"),
                  std::string::npos)
            << run.err;
    }
}

// Names are Latin-1 in a pack; every tool shows them in UTF-8.
TEST_F(PackTools, NamesArePrintedInUtf8) {
    // The name is split into two literals because a hex escape takes every hex digit after it.
    // Written as one literal, the e would join the escape before it.
    std::string pack = dir.write("m.map", PackBuilder()
                                              .name("Gr\xFC\xDF"
                                                    "e")
                                              .map(1, "K\xE4se", kRoom)
                                              .end()
                                              .bytes);
    e2e::Run verify = runPack({"verify", pack});
    // verify reports a map with no stored solution on its own line, and counts it as neither
    // solved nor failed.
    EXPECT_EQ(verify.out, "map 1 \"K\u00e4se\": no solution\n0 solved, 0 failed, 1 without a "
                          "solution\n");
    e2e::Run info = runPack({"info", pack});
    EXPECT_NE(info.out.find("pack:    Gr\u00fc\u00dfe\n"), std::string::npos) << info.out;
    // Byte 0xE4 from the map's name must not get through raw on either stream. Only its UTF-8 form
    // may appear.
    for (const e2e::Run& run : {verify, info}) {
        for (char c : run.out + run.err) EXPECT_NE(static_cast<unsigned char>(c), 0xE4u);
    }
}

// Each pack file that cannot be used, and the reason given for it by info and sim alike.
TEST_F(PackTools, APackThatDoesNotReadSaysWhy) {
    // Each broken pack is made from a good one, so a single change decides the reason given.
    Bytes good = PackBuilder().name("x").map(1, "a", kRoom).end().bytes;
    Bytes overrun = good;
    // Adding 10 to that byte makes the expected reason name the chunk at offset 5 and the file's
    // unchanged size.
    overrun[5 + 2] += 10; // the map chunk after the 5-byte name chunk
    // Dropping the last three bytes gives the reason that no end chunk follows the last chunk.
    Bytes noEnd(good.begin(), good.end() - 3);
    // The path is dir.path, a slash and 90 characters, so dir.path.size() + 91 in all. A
    // 20-character dir.path, for example, gives 111, well over the 79 allowed.
    std::string longName(90, 'n');
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.write("empty.map", ""), "not a level pack: empty file"},
        {dir.write("large.map", std::string(40000, 'x')), "too large: 40000 bytes (at most 32767)"},
        {dir.write("overrun.map", overrun),
         "not a level pack: the chunk at offset 5 runs past the end of the file (" +
             std::to_string(overrun.size()) + " bytes)"},
        {dir.write("noend.map", noEnd),
         "not a level pack: no end chunk (0xFF) after the last chunk"},
        {dir.path + "/missing.map", "No such file or directory"},
        {dir.makeSpecial("fifo.map", TempDir::Special::Fifo), "a FIFO, not a regular file"},
        {dir.makeSpecial("folder.map", TempDir::Special::Folder), "a folder, not a regular file"},
        {dir.makeSpecial("zero.map", TempDir::Special::DevZero), "a character device"},
        {dir.path + "/" + longName, "the path is " + std::to_string(dir.path.size() + 91) +
                                        " characters long (the game takes at most 79)"},
    };
    // Each case runs under both info and sim, and each must give status 1, an empty standard
    // output and the message "tarvo-pack: PATH: reason". sim needs --map, so info is run again
    // without it.
    for (const auto& c : cases) {
        for (const char* command : {"info", "sim"}) {
            SCOPED_TRACE(std::string(command) + " " + c.path);
            e2e::Run run = runPack({command, c.path, "--map", "1"});
            if (std::string(command) == "info") run = runPack({command, c.path});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("tarvo-pack: " + c.path + ": " + c.reason), std::string::npos)
                << run.err;
        }
    }
}

// A text pack is read whole, up to a bound far above any real one: a larger file is
// refused with its reason rather than taken into memory.
TEST_F(PackTools, ATextPackLargerThanTheBoundIsRefused) {
    // The file gets one title line and is then extended by resize_file to 16 MiB plus one byte,
    // 16777217 bytes. That is one byte over the bound in the message.
    std::string big = dir.path + "/big.txt";
    {
        // The inner scope closes the stream, so the title is written before the file is resized.
        std::ofstream out(big);
        out << "Title: Big\n";
    }
    std::filesystem::resize_file(big, (std::uintmax_t(16) << 20) + 1);
    // check is run again without -o. After both commands, big.map must not exist, so compile wrote
    // nothing.
    for (const char* command : {"check", "compile"}) {
        e2e::Run run = runPack({command, big, "-o", dir.path + "/big.map"});
        if (std::string(command) == "check") run = runPack({command, big});
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_NE(run.err.find(big + ": too large: over 16777216 bytes"), std::string::npos)
            << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/big.map"));
}

// Maps the loader refuses, each with its reason: in info's table and in sim's error.
TEST_F(PackTools, AMapThatDoesNotLoadSaysWhy) {
    // With the player at x 0, the 51 targets sit at x 1 to 51, so the 51st is at cell (51, 0).
    std::string targets(51, 'T');
    Bytes badTile = gridPayload({"P-", "-E"});
    // Past the payload's first two bytes, index 3 in a grid two cells wide is row 1, column 1.
    badTile[2 + 3] = 30; // cell (1, 1)
    // Raw sub-chunk bytes that the expected reason calls a grid chunk shorter than its cells.
    Bytes shortGrid = {4, 4, 0xE1, 1, 1};
    const struct {
        Bytes map; // sub-chunks
        std::string reason;
    } cases[] = {
        {PackBuilder().chunk(kChunkGrid, gridPayload(Grid(3, "P" + std::string(200, '-')))).bytes,
         "603 cells; the game loads at most 600"},
        {PackBuilder().chunk(kChunkGrid, gridPayload({"PPPPP"})).bytes,
         "cell (4, 0): a fifth player start; the game has at most 4 players"},
        {PackBuilder().chunk(kChunkGrid, gridPayload({"PLLLLL"})).bytes,
         "cell (5, 0): a fifth laser switch; the game registers at most 4"},
        {PackBuilder().chunk(kChunkGrid, gridPayload({"P" + targets})).bytes,
         "cell (51, 0): a target beyond the 50 that the game registers"},
        {PackBuilder().chunk(kChunkGrid, badTile).bytes,
         "cell (1, 1): a cell of code 30 or 31, which is no tile"},
        {PackBuilder().chunk(kChunkGrid, shortGrid).bytes, "a grid chunk shorter than its cells"},
        {PackBuilder().chunk(kChunkGrid, gridPayload({"---"})).bytes,
         "no player start (P, or p on a target)"},
        {PackBuilder().name("only a name").bytes, "no grid chunk"},
    };
    // Each case's sub-chunks become map 7 of a fresh m.map, rewritten on every pass. sim must fail
    // with status 1, while info succeeds and shows the same reason as a row of its table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string pack =
            dir.write("m.map", PackBuilder().name("p").mapChunk(7, c.map).end().bytes);
        e2e::Run sim = runPack({"sim", pack, "--map", "7"});
        EXPECT_EQ(sim.status, 1);
        EXPECT_NE(sim.err.find("map 7 of " + pack + " does not load: " + c.reason),
                  std::string::npos)
            << sim.err;
        e2e::Run info = runPack({"info", pack});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("does not load: " + c.reason + "\n"), std::string::npos)
            << info.out;
    }
}

// The missing map is named among the pack's maps, which are 1, 2, 3 and 9: runs of numbers are
// written as ranges, giving "1-3, 9". A pack with no maps says none.
TEST_F(PackTools, MapNumbersOutOfRangeNameThePacksMaps) {
    std::string pack = dir.write("m.map", PackBuilder()
                                              .map(1, "a", kRoom)
                                              .map(2, "b", kRoom)
                                              .map(3, "c", kRoom)
                                              .map(9, "d", kRoom)
                                              .end()
                                              .bytes);
    e2e::Run run = runPack({"sim", pack, "--map", "5"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(pack + " has no map 5 (its maps: 1-3, 9)"), std::string::npos)
        << run.err;
    std::string none = dir.write("none.map", PackBuilder().name("n").end().bytes);
    run = runPack({"sim", none, "--map", "1"});
    EXPECT_NE(run.err.find("has no map 1 (its maps: none)"), std::string::npos) << run.err;
}

// Spaces around the number leave the output unchanged. A sign, trailing text, hex, an empty or
// blank value, 256 and -1 are all refused with the same range message.
TEST_F(PackTools, SpacesAroundTheMapNumberCountAlike) {
    std::string plain = runPack({"sim", "builtin", "--map", "7"}).out;
    ASSERT_NE(plain, "");
    for (const char* text : {" 7", "7 ", " 7 "}) {
        e2e::Run run = runPack({"sim", "builtin", "--map", text});
        EXPECT_EQ(run.status, 0) << "'" << text << "': " << run.err;
        EXPECT_EQ(run.out, plain) << "'" << text << "'";
    }
    for (const char* text : {"+7", "7x", "0x7", "", " ", "256", "-1"}) {
        e2e::Run run = runPack({"sim", "builtin", "--map", text});
        EXPECT_EQ(run.status, 1) << "'" << text << "'";
        EXPECT_NE(run.err.find("--map takes a number from 0 to 255"), std::string::npos) << text;
    }
}

// info's table keeps its columns whatever the names' lengths, shows Latin-1 names in
// UTF-8, and --json gives the same to programs.
TEST_F(PackTools, InfoIsAnAlignedTableOrJson) {
    // Map 3 holds only a name sub-chunk, so it does not load. Its name contains a double quote so
    // that the JSON escaping can be checked below.
    std::string pack = dir.write("m.map", PackBuilder()
                                              .name("Gr\xFC\xDF"
                                                    "e")
                                              .author("J\xF6rg")
                                              .map(1, "K\xE4se", kRoom)
                                              .map(2, "A much longer name than the others", kRoom)
                                              .mapChunk(3, PackBuilder().name("x\"y").bytes)
                                              .end()
                                              .bytes);
    e2e::Run run = runPack({"info", pack});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("pack:    Gr\u00fc\u00dfe\nauthor:  J\u00f6rg\n"), std::string::npos)
        << run.out;
    // The size column, right-aligned, ends at the same place on every row of a map that
    // loads, whatever the names before it.
    std::vector<std::string> rows = e2e::linesStartingWith(run.out, "  ");
    std::size_t header = run.out.find("map  name");
    ASSERT_NE(header, std::string::npos) << run.out;
    // The size header's offset within the header line; this counts bytes, and the header line
    // itself is plain ASCII.
    std::size_t sizeColumn = run.out.find("size", header) - header;
    ASSERT_EQ(rows.size(), 3u) << run.out;
    // Counts the characters in the row's first bytes by skipping UTF-8 continuation bytes
    // (10xxxxxx). The name that is four characters but five bytes therefore counts as four.
    auto column = [](const std::string& row, std::size_t bytes) {
        std::size_t chars = 0;
        for (std::size_t i = 0; i < bytes && i < row.size(); ++i)
            chars += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
        return chars;
    };
    for (int i : {0, 1}) {
        std::size_t at = rows[i].find("5x3");
        ASSERT_NE(at, std::string::npos) << rows[i];
        // "5x3" must end where the four-letter "size" header ends. If "size" starts at character
        // 30, then "5x3" ends at character 34 on each row that loads.
        EXPECT_EQ(column(rows[i], at + 3), sizeColumn + 4) << rows[i];
    }
    EXPECT_NE(rows[0].find("K\u00e4se"), std::string::npos);
    // In the table the quote is printed as it is, and the name is followed by padding spaces.
    EXPECT_NE(rows[2].find("x\"y  "), std::string::npos);
    EXPECT_NE(rows[2].find("does not load: no grid chunk"), std::string::npos);

    e2e::Run json = runPack({"info", pack, "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // The JSON keeps a fixed key order and gives names in UTF-8. Only the prefix up to the first
    // map's player count is pinned.
    EXPECT_EQ(
        json.out.rfind("{\"pack\":\"Gr\u00fc\u00dfe\",\"author\":\"J\u00f6rg\",\"mapCount\":3,"
                       "\"bonusCount\":0,\"maps\":[{\"number\":1,\"name\":\"K\u00e4se\","
                       "\"loads\":true,\"width\":5,\"height\":3,\"players\":1,",
                       0),
        0u)
        << json.out;
    // In JSON the quote is escaped, and a map that does not load gets loads false plus its error
    // in place of the size fields. This map closes the list and the object.
    EXPECT_NE(json.out.find("{\"number\":3,\"name\":\"x\\\"y\",\"loads\":false,"
                            "\"error\":\"no grid chunk\"}]}\n"),
              std::string::npos)
        << json.out;
}

} // namespace
