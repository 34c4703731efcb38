// Every reader of the game's files in front of a FIFO, a device and a folder: each is
// refused at once, unread, as if it could not be opened. A FIFO without a writer would
// otherwise block the game for ever; /dev/zero never ends.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "board/builtin_pack.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "board/readfile.h"
#include "files/config.h"
#include "files/progress.h"
#include "frame/reset.h"
#include "host/settings.h"
#include "support/tempdir.h"

namespace {

using Special = TempDir::Special;

// Each special kind with its name for SCOPED_TRACE and the st_mode type bits a refusal reports.
struct Kind {
    Special special;
    const char* name;
    unsigned type; // what the refusal names
};
// Every test below runs once for each of these three.
const Kind kKinds[] = {{Special::Fifo, "FIFO", S_IFIFO},
                       {Special::DevZero, "/dev/zero", S_IFCHR},
                       {Special::Folder, "folder", S_IFDIR}};

class SpecialFiles : public ::testing::Test {
  protected:
    // Reset before and after, so the globals each test reads, such as settings and map, start and
    // end the same.
    void SetUp() override { resetPlugin(); }
    void TearDown() override { resetPlugin(); }

    // Reads the progress file of dir, returning what was printed.
    static std::string readProgressIn(const TempDir& dir) {
        // The trailing slash because GamefilePath is a folder prefix for the progress file's name.
        std::snprintf(settings.GamefilePath, sizeof settings.GamefilePath, "%s/", dir.path.c_str());
        testing::internal::CaptureStdout();
        readStatfile();
        return testing::internal::GetCapturedStdout();
    }
    // What a missing progress file gives: the built-in pack's bytes, its "internal" path, and map
    // 1.
    static void expectBuiltinFromMapOne() {
        EXPECT_EQ(data, inGamefile.data());
        EXPECT_STREQ(map.packPath, "internal");
        EXPECT_EQ(map.mapNumber, 1);
    }
};

TEST_F(SpecialFiles, TheFileReaderRefusesThemUnread) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        std::string path = dir.makeSpecial("f", k.special);
        FileBytes file;
        ReadFailure why;
        // Refused before any read: the FIFO here has no writer and /dev/zero has no end.
        EXPECT_FALSE(readWholeFile(path.c_str(), file, &why));
        EXPECT_EQ(file.bytes, nullptr);
        EXPECT_EQ(why.kind, ReadFailure::kNotRegular);
        EXPECT_EQ(why.fileType, k.type);
    }
}

TEST_F(SpecialFiles, TheConfigurationIsTakenAsMissing) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        std::string path = dir.makeSpecial("tarvo.cfg", k.special);
        // Emptied so that the default path afterwards shows the reader went on as for a missing
        // file.
        settings.GamefilePath[0] = 0;
        settings.backgroundIndex = 0;
        readConfigfileAt(path.c_str());
        EXPECT_STREQ(settings.GamefilePath, kDefaultGamefilePath);
        EXPECT_EQ(settings.backgroundIndex, 0) << "left as it was";
    }
}

TEST_F(SpecialFiles, TheProgressFileIsTakenAsMissing) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        dir.makeSpecial("tarvo.stat", k.special);
        // The report line is printed only once the file is opened.
        EXPECT_EQ(readProgressIn(dir), "") << "not opened, so not reported";
        expectBuiltinFromMapOne();
    }
}

TEST_F(SpecialFiles, APackFileOrTheSavedPackIsRefused) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        std::string pack = dir.makeSpecial("x.map", k.special);
        selectBuiltinPack();
        PackProblem why;
        // 1 is readGamefile's refusal, and why.read carries the reader's own ReadFailure.
        EXPECT_EQ(readGamefile(pack.c_str(), &why), 1);
        EXPECT_EQ(why.kind, PackProblem::kUnreadable);
        EXPECT_EQ(why.read.kind, ReadFailure::kNotRegular);

        // The saved progress names the special file as its pack, so last_map=3 is dropped with it.
        dir.write("tarvo.stat", "#\ngamefile=" + pack + "\nlast_map=3\n");
        readProgressIn(dir);
        expectBuiltinFromMapOne();
    }
}

} // namespace
