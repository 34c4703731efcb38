#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "board/builtin_pack.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "files/config.h"
#include "files/progress.h"
#include "frame/reset.h"
#include "host/settings.h"
#include "hostlib.h"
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

TEST_F(ProgressTest, FolderThatIsNotThereFailsTheSave) {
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

// What the next start reads from the progress file.
struct Progress {
    std::string pack;
    int mapNumber;
    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << p.pack << " map " << p.mapNumber;
}

// A save that replaces old progress (old.map at map 2) with new (new.map at map 4), with
// the game's file calls counted, or failed, by the host's faults.
class SaveTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        oldPack = dir.write("old.map", packOf(3));
        newPack = dir.write("new.map", packOf(5));
        useFaults(host::FileFaults{});
    }
    void TearDown() override {
        host::reset();
        ProgressTest::TearDown();
    }

    // Only this executable's file calls count: not those of the C library's own code.
    static void useFaults(const host::FileFaults& faults) {
        host::reset();
        ASSERT_TRUE(host::setGameCode(reinterpret_cast<const void*>(&writeStatfile)));
        host::setFileFaults(faults);
    }

    void saveOldThenPlayNew() {
        std::filesystem::remove(dir.path + "/tarvo.stat.new");
        dir.write("tarvo.stat", statText(oldPack, "2"));
        ASSERT_EQ(openPack(newPack), 0);
        highestMap = 4;
    }

    // Saves in a child process under faults. Its exit status: 0 saved, 1 failed, or
    // kStoppedByFault when it was stopped part-way.
    static int saveUnder(const host::FileFaults& faults) {
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            host::setFileFaults(faults);
            int result = writeStatfile();
            std::_Exit(result == 0 ? 0 : 1);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // writeStatfile under faults; what it printed. The file calls it made and the bytes
    // it wrote are left in calls and bytes.
    std::string writeUnder(const host::FileFaults& faults, int expected) {
        testing::internal::CaptureStdout(); // first: capturing makes file calls of its own
        useFaults(faults);
        EXPECT_EQ(writeStatfile(), expected);
        calls = host::fileCalls();
        bytes = host::bytesWritten();
        useFaults(host::FileFaults{});
        return testing::internal::GetCapturedStdout();
    }

    Progress nextStart() {
        resetBoards();
        read();
        return {map.packPath, map.mapNumber};
    }

    bool newFileLeft() const { return std::filesystem::exists(dir.path + "/tarvo.stat.new", ec); }

    std::string oldPack, newPack;
    std::uint64_t calls = 0, bytes = 0;
    mutable std::error_code ec;
};

// The save failed or stopped at each of its file calls, and with its writes cut after
// each byte: the next start reads the old progress or the new, never a mix nor nothing.
// Up to the rename the old one stays; after it (the folder's flush) the new one is read.
TEST_F(SaveTest, ASaveCutAnywhereLeavesTheOldProgressOrTheNewWhole) {
    const Progress oldProgress{oldPack, 2}, newProgress{newPack, 4};
    saveOldThenPlayNew();
    ASSERT_EQ(writeUnder(host::FileFaults{}, 0), "write '" + statPath() + "'...\n");
    ASSERT_EQ(bytes, statText(newPack, "4").size());
    ASSERT_GE(calls, 9u);

    // The first call whose failure or stop leaves the new progress: after the rename.
    std::uint64_t firstNew[2] = {0, 0};
    for (std::uint64_t call = 1; call <= calls; ++call) {
        for (bool stop : {false, true}) {
            SCOPED_TRACE("call " + std::to_string(call) + (stop ? ": stopped" : ": failed"));
            saveOldThenPlayNew();
            host::FileFaults faults;
            faults.failCall = call;
            faults.stop = stop;
            int status = saveUnder(faults);
            Progress next = nextStart();
            if (status == 0 && !stop) {
                // A call whose failure does no harm: removing a leftover new file.
                EXPECT_EQ(next, newProgress);
                continue;
            }
            EXPECT_EQ(status, stop ? host::kStoppedByFault : 1);
            if (firstNew[stop] == 0 && next == newProgress) firstNew[stop] = call;
            EXPECT_EQ(next, firstNew[stop] != 0 ? newProgress : oldProgress);
            if (!stop) {
                EXPECT_FALSE(newFileLeft()) << "a failed save cleans up";
            }
        }
    }
    // Three calls come after the rename: the folder is opened, flushed and closed.
    EXPECT_EQ(firstNew[0], calls - 2);
    EXPECT_EQ(firstNew[1], calls - 2);

    for (std::uint64_t cut = 0; cut < bytes; ++cut) {
        for (bool stop : {false, true}) {
            SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes" + (stop ? ", stopped" : ""));
            saveOldThenPlayNew();
            host::FileFaults faults;
            faults.writeBytes = cut;
            faults.error = ENOSPC;
            faults.stop = stop;
            EXPECT_EQ(saveUnder(faults), stop ? host::kStoppedByFault : 1);
            EXPECT_EQ(nextStart(), oldProgress);
        }
    }
}

TEST_F(SaveTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    auto failing = [](const char* call, int error) {
        host::FileFaults faults;
        faults.call = call;
        faults.failCall = 1;
        faults.error = error;
        return faults;
    };
    host::FileFaults fullDisk, fullPartWay;
    fullDisk.writeBytes = 0;
    fullDisk.error = fullPartWay.error = ENOSPC;
    fullPartWay.writeBytes = 40;
    const struct {
        const char* what;
        host::FileFaults faults;
        bool opened; // the new file was opened: the report line is printed
    } cases[] = {
        {"a full file system", fullDisk, true},
        {"a file system full part-way", fullPartWay, true},
        {"a read-only folder", failing("open", EROFS), false},
        {"a progress file that may not be written", failing("access", EACCES), false},
        {"a disk that fails to flush", failing("fsync", EIO), true},
        {"a rename refused", failing("rename", EIO), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saveOldThenPlayNew();
        EXPECT_EQ(writeUnder(c.faults, -1), c.opened ? "write '" + statPath() + "'...\n" : "");
        EXPECT_EQ(dir.read("tarvo.stat"), statText(oldPack, "2"));
        EXPECT_FALSE(newFileLeft());
    }
}

// Something else in the progress file's place is left alone; a leftover of the new
// file's name, whatever it is, does not stop the save.
TEST_F(SaveTest, SpecialFilesInThePlaceOfTheProgressFile) {
    for (auto kind : {TempDir::Special::Fifo, TempDir::Special::Folder}) {
        SCOPED_TRACE(int(kind));
        std::filesystem::remove_all(statPath());
        dir.makeSpecial("tarvo.stat", kind);
        EXPECT_EQ(write(-1), "");
        EXPECT_EQ(std::filesystem::status(statPath()).type(),
                  kind == TempDir::Special::Fifo ? std::filesystem::file_type::fifo
                                                 : std::filesystem::file_type::directory);
    }
    std::filesystem::remove_all(statPath());
    dir.makeSpecial("tarvo.stat.new", TempDir::Special::Fifo);
    saveOldThenPlayNew();
    dir.makeSpecial("tarvo.stat.new", TempDir::Special::Fifo);
    write();
    EXPECT_EQ(dir.read("tarvo.stat"), statText(newPack, "4"));
    EXPECT_FALSE(newFileLeft());
}

TEST_F(SaveTest, AReplacedFileKeepsItsPermissions) {
    saveOldThenPlayNew();
    ASSERT_EQ(chmod(statPath().c_str(), 0600), 0);
    write();
    struct stat info {};
    ASSERT_EQ(stat(statPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(dir.read("tarvo.stat"), statText(newPack, "4"));
}

} // namespace
