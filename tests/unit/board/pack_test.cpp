/*
 * Tests scanning and reading map packs. It covers the built-in pack becoming current, and the
 * counts plus the last name and author a scan finds. It checks files read whole at sizes up to
 * 32767 bytes. Missing, malformed, oversized or long-path packs must be refused and leave the
 * built-in pack current. chunkAt and checkChunks are run on bytes whose second chunk overruns.
 * Pack files live in a TempFile made from PackBuilder bytes.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "board/builtin_pack.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "support/packs.h"
#include "support/tempdir.h"

namespace {

// A pack file in a temporary folder, removed after the test.
struct TempFile {
    // Declared before path, so the folder exists when path is initialised through dir.write.
    TempDir dir;
    std::string path;
    explicit TempFile(const Bytes& bytes, const char* name = "pack.map")
        : path(dir.write(name, bytes)) {}
};

const Grid kSmall = {"#####", "#P-E#", "#####"};

class PackTest : public ::testing::Test {
  protected:
    // No pack is current and the boards are reset before each test.
    void SetUp() override {
        forgetCurrentPack();
        resetBoards();
    }
};

TEST_F(PackTest, ScanWithoutPackMakesTheBuiltinPackCurrent) {
    getGamefile_Info();
    EXPECT_EQ(data, inGamefile.data());
    EXPECT_EQ(dataSize, 2838u);
    EXPECT_EQ(map.mapCount, 11);
    EXPECT_EQ(map.bonusCount, 0);
    EXPECT_STREQ(map.packName, "Internal Maps");
    EXPECT_STREQ(map.author, "Karmul");
}

TEST_F(PackTest, ScanCountsMapsAndBonusMapsAndTakesTheLastName) {
    // A scan skips unknown types, counts bonus chunks, and keeps the last name and author seen.
    Bytes pack = PackBuilder()
                     .name("First")
                     .chunk(0x33, {1, 2, 3}) // unknown type: skipped
                     .map(1, "a", kSmall)
                     .chunk(kChunkBonus, {9})
                     .name("Second")
                     .author("Me")
                     .map(2, "b", kSmall)
                     .end()
                     .bytes;
    usePackBytes(pack);
    EXPECT_EQ(map.mapCount, 2);
    EXPECT_EQ(map.bonusCount, 1);
    EXPECT_STREQ(map.packName, "Second");
    EXPECT_STREQ(map.author, "Me");
}

TEST_F(PackTest, PackWithoutNameKeepsThePreviousName) {
    // A pack without a name or author leaves those of the pack before.
    getGamefile_Info(); // built-in
    TempFile file(PackBuilder().map(1, "a", kSmall).end().bytes);
    ASSERT_EQ(readGamefile(file.path.c_str()), 0);
    EXPECT_STREQ(map.packName, "Internal Maps");
    EXPECT_STREQ(map.author, "Karmul");
    EXPECT_EQ(map.mapCount, 1);
}

TEST_F(PackTest, ReadingAPackFileMakesItCurrentAndReportsIt) {
    TempFile file(PackBuilder().name("Mine").author("Ann").map(1, "a", kSmall).end().bytes);
    testing::internal::CaptureStdout();
    ASSERT_EQ(readGamefile(file.path.c_str()), 0);
    std::string out = testing::internal::GetCapturedStdout();
    // readGamefile prints the path, then the name, author and counts.
    EXPECT_EQ(out,
              "Gamefile: " + file.path + "\nName: Mine   Author: Ann   Maps: 1   Bonusmaps: 0\n\n");
    EXPECT_STREQ(map.packPath, file.path.c_str());
    EXPECT_STREQ(map.packName, "Mine");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], kChunkName);
}

// Sizes around the 1024-byte pieces: the whole file arrives either way.
TEST_F(PackTest, ReadsFilesOfAnySizeInPieces) {
    for (std::size_t size : {1000u, 1024u, 1025u, 5000u, 32767u}) {
        SCOPED_TRACE(size);
        // One unknown chunk pads the pack to the size wanted.
        std::size_t filler = size - 3 - 3;
        Bytes pack = PackBuilder().chunk(0x33, Bytes(filler, 0x5A)).end().bytes;
        ASSERT_EQ(pack.size(), size);
        pack[size / 2] = 0xA5; // something to check in the middle
        TempFile file(pack);
        testing::internal::CaptureStdout();
        ASSERT_EQ(readGamefile(file.path.c_str()), 0);
        // Captured only to keep the output quiet.
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(dataSize, size);
        EXPECT_EQ(0, std::memcmp(data, pack.data(), size));
    }
}

TEST_F(PackTest, MissingFileChangesNothing) {
    selectBuiltinPack();
    getGamefile_Info();
    // 1 means refused; the built-in pack stays current.
    EXPECT_EQ(readGamefile("/nonexistent/tarvo/x.map"), 1);
    EXPECT_EQ(data, inGamefile.data());
    EXPECT_STREQ(map.packPath, "internal");
}

// Bytes that cannot be used as a pack are refused like a file that cannot be opened,
// so the callers fall back to the built-in pack instead of walking broken chunks.
TEST_F(PackTest, RefusesBytesThatAreNoPack) {
    Bytes valid = PackBuilder().name("x").map(1, "a", kSmall).end().bytes;
    Bytes noEnd = PackBuilder().name("x").map(1, "a", kSmall).bytes;
    Bytes overrun = valid;
    // Byte 2 is the low byte of the name chunk's two-byte length.
    overrun[2] = 200; // the name chunk claims more bytes than the file has
    Bytes mapOverrun = valid;
    // The name chunk takes 5 bytes, so byte 7 is the map chunk's low length byte.
    mapOverrun[5 + 2] += 10; // the map chunk after the name's 5 bytes claims 10 bytes more
    // Two bytes, one short of a chunk header.
    Bytes truncatedHeader = {kChunkName, 0};
    // 32765 filler bytes plus two 3-byte headers give 32771, past the largest size read above.
    Bytes tooBig = PackBuilder().chunk(0x33, Bytes(32765, 0)).end().bytes; // 32771 bytes
    const struct {
        const char* what;
        Bytes bytes;
        PackProblem::Kind kind;
        ChunkFault chunks;
        std::size_t offset; // of the chunk that runs past the end
        ReadFailure::Kind read;
    } cases[] = {
        {"empty", {}, PackProblem::kBadChunks, ChunkFault::Empty, 0, ReadFailure::kNone},
        {"no end chunk", noEnd, PackProblem::kBadChunks, ChunkFault::NoEnd, 0, ReadFailure::kNone},
        {"length past the end", overrun, PackProblem::kBadChunks, ChunkFault::PastEnd, 0,
         ReadFailure::kNone},
        {"a later one past the end", mapOverrun, PackProblem::kBadChunks, ChunkFault::PastEnd, 5,
         ReadFailure::kNone},
        {"header cut short", truncatedHeader, PackProblem::kBadChunks, ChunkFault::PastEnd, 0,
         ReadFailure::kNone},
        {"32768 bytes or more", tooBig, PackProblem::kUnreadable, ChunkFault::None, 0,
         ReadFailure::kTooLarge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the built-in pack current, to see that the refusal keeps it.
        selectBuiltinPack();
        getGamefile_Info();
        TempFile file(c.bytes);
        PackProblem why;
        EXPECT_EQ(readGamefile(file.path.c_str(), &why), 1);
        EXPECT_EQ(why.kind, c.kind);
        EXPECT_EQ(why.chunks, c.chunks);
        EXPECT_EQ(why.offset, c.offset);
        EXPECT_EQ(why.read.kind, c.read);
        // data still points at the built-in pack after each refusal.
        EXPECT_EQ(data, inGamefile.data());
        EXPECT_STREQ(map.packPath, "internal");
        EXPECT_STREQ(map.packName, "Internal Maps");
    }
}

TEST_F(PackTest, RefusesAPathLongerThanPackPath) {
    selectBuiltinPack();
    // The folder part is 23 characters, so 58 more give 81 in all; substr(2) below gives 79.
    std::string name(80 - std::strlen("/tmp/tarvo-test-XXXXXX/") + 1, 'a');
    TempFile file(PackBuilder().name("x").end().bytes, name.c_str());
    ASSERT_EQ(file.path.size(), 81u);
    EXPECT_EQ(readGamefile(file.path.c_str()), 1);
    EXPECT_STREQ(map.packPath, "internal");

    TempFile fits(PackBuilder().name("x").end().bytes, name.substr(2).c_str());
    ASSERT_EQ(fits.path.size(), 79u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(readGamefile(fits.path.c_str()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(map.packPath, fits.path.c_str());
}

TEST(ChunkAt, RejectsChunksThatLeaveTheBytes) {
    // Each header is a type byte and a big-endian two-byte length. The chunk at 0 has length 2 and
    // ends at 5, but the one at 5 claims 5 bytes while only 1 follows.
    const std::uint8_t bytes[] = {0x11, 0x00, 0x02, 'a', 0, 0x22, 0x00, 0x05, 'b'};
    Chunk chunk{};
    ASSERT_TRUE(chunkAt(bytes, sizeof bytes, 0, chunk));
    EXPECT_EQ(chunk.length, 2u);
    EXPECT_EQ(chunk.next, 5u);
    EXPECT_FALSE(chunkAt(bytes, sizeof bytes, 5, chunk)); // payload runs past the end
    EXPECT_FALSE(chunkAt(bytes, sizeof bytes, 9, chunk)); // nothing left
    std::size_t offset = 0;
    // offset reports where the faulty chunk starts.
    EXPECT_EQ(checkChunks(bytes, sizeof bytes, offset), ChunkFault::PastEnd);
    EXPECT_EQ(offset, 5u);
    EXPECT_FALSE(packIsWellFormed(bytes, sizeof bytes));
}

} // namespace
