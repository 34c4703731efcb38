#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "board/builtin_pack.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "files/config.h"
#include "files/progress.h"
#include "frame/reset.h"
#include "host/settings.h"
#include "support/packs.h"
#include "support/tempdir.h"

namespace {

const char kHeader[] = "# Tarvo Statistic file\n# holding last Gamefile and Map used\n\n";

std::string statText(const std::string& gamefile, const std::string& lastMap) {
    return kHeader + ("gamefile=" + gamefile + "\nlast_map=" + lastMap + "\n");
}

// A pack of count small maps.
Bytes packOf(int count) {
    PackBuilder pack;
    pack.name("Test").author("Me");
    for (int i = 1; i <= count; ++i) pack.map(i, "m", {"#####", "#P-E#", "#####"});
    return pack.end().bytes;
}

class ProgressTest : public ::testing::Test {
  protected:
    TempDir dir;

    void SetUp() override {
        resetPlugin();
        highestMap = 99; // a value no file gives, to see that it is set
        std::snprintf(settings.GamefilePath, sizeof settings.GamefilePath, "%s/", dir.path.c_str());
    }
    void TearDown() override { resetPlugin(); }

    std::string statPath() const { return dir.path + "/tarvo.stat"; }

    // readStatfile, returning what it printed.
    std::string read() {
        testing::internal::CaptureStdout();
        readStatfile();
        return testing::internal::GetCapturedStdout();
    }
    // writeStatfile, returning what it printed.
    std::string write(int expected = 0) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(writeStatfile(), expected);
        return testing::internal::GetCapturedStdout();
    }
    // readGamefile without its report.
    int openPack(const std::string& path) {
        testing::internal::CaptureStdout();
        int result = readGamefile(path.c_str());
        testing::internal::GetCapturedStdout();
        return result;
    }
    void expectBuiltin(int mapNumber, int highest) {
        EXPECT_EQ(data, inGamefile.data());
        EXPECT_STREQ(map.packPath, "internal");
        EXPECT_EQ(map.mapCount, 11);
        EXPECT_EQ(map.mapNumber, mapNumber);
        EXPECT_EQ(highestMap, highest);
    }
};

TEST(StatText, GamefileAndLastMap) {
    const std::string long79(79, 'p');
    const struct {
        std::string text;
        std::string packPath; // "" for the built-in pack
        int mapNumber;
    } cases[] = {
        {statText("internal", "3"), "", 3},
        {statText("int", "3"), "", 3}, // a leading part of "internal"
        {statText("", "3"), "", 3},
        {statText("internals", "3"), "internals", 3}, // nine characters: a file name
        {statText("intern", "3"), "", 3},
        {statText("/packs/a.map", "7"), "/packs/a.map", 7},
        // The saved path is the whole line: a space in a file name is kept.
        {statText("/packs/my pack.map", "2"), "/packs/my pack.map", 2},
        {kHeader + std::string("gamefile=internal\r\nlast_map=4\r\n"), "", 4},
        {statText("internal", "12345"), "", 1}, // more than 4 characters
        {statText("internal", "300"), "", 44},  // low 8 bits
        {statText("internal", "0"), "", 0},
        {statText("internal", ""), "", 0},
        {statText("internal", "x"), "", 0},
        {statText("internal", "5 6"), "", 5},
        {statText(long79, "5"), long79, 5},
        // A path longer than packPath holds: the built-in pack from map 1.
        {statText(long79 + "p", "5"), "", 1},
        {"gamefile=/a.map\nlast_map=6\n", "", 6}, // the first line is never found
        {"# nothing\n", "", 1},
        {"", "", 1},
        // Old bytes after a shorter new text: the first occurrences count.
        {statText("internal", "3") + "ong/path.map\nlast_map=7\n", "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SavedProgress saved = parseStatText(c.text.data(), c.text.size());
        EXPECT_EQ(saved.packPath, c.packPath);
        EXPECT_EQ(saved.mapNumber, c.mapNumber);
    }
}

TEST_F(ProgressTest, BuiltinPackAndMapNumbers) {
    const struct {
        int saved;
        int mapNumber;
    } cases[] = {{3, 3}, {11, 11}, {12, 1}, {44, 1}, {0, 1}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        applyProgress({"", std::uint8_t(c.saved)});
        expectBuiltin(c.mapNumber, c.mapNumber);
    }
}

TEST_F(ProgressTest, AllMapsSettingUnlocksThePack) {
    settings.enableAllMaps = 1;
    applyProgress({"", 2});
    expectBuiltin(2, 11);
}

TEST_F(ProgressTest, PackFileThatCannotBeReadGivesTheBuiltinPackFromMapOne) {
    for (int allMaps : {0, 1}) {
        SCOPED_TRACE(allMaps);
        settings.enableAllMaps = std::uint8_t(allMaps);
        applyProgress({"/nonexistent/tarvo/a.map", 5});
        expectBuiltin(1, allMaps ? 11 : 1);
    }
}

TEST_F(ProgressTest, PackFileBecomesCurrent) {
    std::string small = dir.write("small.map", packOf(3));
    std::string large = dir.write("large.map", packOf(44));
    const struct {
        std::string path;
        int saved, mapNumber, mapCount;
    } cases[] = {{small, 2, 2, 3}, {small, 4, 1, 3}, {small, 44, 1, 3}, {large, 44, 44, 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.saved));
        SavedProgress saved{};
        std::strcpy(saved.packPath, c.path.c_str());
        saved.mapNumber = std::uint8_t(c.saved);
        testing::internal::CaptureStdout();
        applyProgress(saved);
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Gamefile: " + c.path + "\n", 0),
                  0u);
        EXPECT_STREQ(map.packPath, c.path.c_str());
        EXPECT_STREQ(map.packName, "Test");
        EXPECT_EQ(map.mapCount, c.mapCount);
        EXPECT_EQ(map.mapNumber, c.mapNumber);
        EXPECT_EQ(highestMap, c.mapNumber);
    }
}

TEST_F(ProgressTest, WriteThenReadRestoresPackAndMap) {
    selectBuiltinPack();
    getGamefile_Info();
    highestMap = 3;
    EXPECT_EQ(write(), "write '" + statPath() + "'...\n");
    EXPECT_EQ(dir.read("tarvo.stat"), statText("internal", "3"));

    resetBoards();
    highestMap = 99;
    EXPECT_EQ(read(), "read '" + statPath() + "'...\n");
    expectBuiltin(3, 3);
}

TEST_F(ProgressTest, WriteThenReadAPackWithASpaceInItsName) {
    std::string path = dir.write("my pack.map", packOf(5));
    ASSERT_EQ(openPack(path), 0);
    highestMap = 4;
    write();
    EXPECT_EQ(dir.read("tarvo.stat"), statText(path, "4"));

    resetBoards();
    read();
    EXPECT_STREQ(map.packPath, path.c_str());
    EXPECT_EQ(map.mapCount, 5);
    EXPECT_EQ(map.mapNumber, 4);
    EXPECT_EQ(highestMap, 4);
}

// A shorter text replaces a longer one whole: no old bytes stay behind it.
TEST_F(ProgressTest, ShorterTextReplacesALongerOne) {
    std::string longName(50, 'n');
    std::string path = dir.write(longName + ".map", packOf(5));
    ASSERT_EQ(openPack(path), 0);
    highestMap = 5;
    write();
    ASSERT_EQ(dir.read("tarvo.stat"), statText(path, "5"));

    selectBuiltinPack();
    highestMap = 2;
    write();
    EXPECT_EQ(dir.read("tarvo.stat"), statText("internal", "2"));
    read();
    expectBuiltin(2, 2);
}

TEST_F(ProgressTest, NewFileIsReadableByAllAndWritableByTheOwner) {
    mode_t old = umask(0);
    selectBuiltinPack();
    write();
    umask(old);
    struct stat info {};
    ASSERT_EQ(stat(statPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ProgressTest, FileThatCannotBeWrittenIsSkippedQuietly) {
    std::strcpy(settings.GamefilePath, "/nonexistent/tarvo/");
    selectBuiltinPack();
    EXPECT_EQ(write(-1), "");
}

// Without a readable file: the built-in pack from map 1, the all-maps setting applied.
TEST_F(ProgressTest, NoFileGivesTheBuiltinPackFromMapOne) {
    for (int allMaps : {0, 1}) {
        SCOPED_TRACE(allMaps);
        settings.enableAllMaps = std::uint8_t(allMaps);
        EXPECT_EQ(read(), "");
        expectBuiltin(1, allMaps ? 11 : 1);
    }
}

TEST_F(ProgressTest, FileOfTooManyBytesIsIgnored) {
    std::string text = statText("internal", "3");
    text.resize(32768, '#');
    dir.write("tarvo.stat", text);
    EXPECT_EQ(read(), "read '" + statPath() + "'...\n");
    expectBuiltin(1, 1);

    text.resize(32767);
    dir.write("tarvo.stat", text);
    read();
    expectBuiltin(3, 3);
}

TEST_F(ProgressTest, NamedPackThatCannotBeOpened) {
    dir.write("tarvo.stat", statText(dir.path + "/gone.map", "5"));
    settings.enableAllMaps = 1;
    read();
    expectBuiltin(1, 11);
}

} // namespace
