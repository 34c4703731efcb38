/*
 * Tests the whole-file reader and the key lookups that the progress and configuration readers
 * build on. readOpenFile takes a descriptor it then closes, and fills a FileBytes with a malloc'd
 * buffer that the caller frees; readWholeFile opens by path and refuses what cannot be read whole.
 * findKeyLine and findKeyValue look for a key written with its leading newline, so a match only
 * counts at a line start.
 */
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "files/keyvalue.h"
#include "board/readfile.h"
#include "support/tempdir.h"

namespace {

// Sizes around the 1024-byte pieces and the largest file there may be: the whole file
// arrives, with a NUL after it, and the file is closed.
TEST(ReadFile, ReadsFilesOfAnySizeWhole) {
    TempDir dir;
    // 0 is the empty file, 1023 to 1025 sit on a piece boundary, and 32767 is the largest size
    // accepted.
    for (std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 4096u, 32767u}) {
        SCOPED_TRACE(size);
        std::string text(size, 'x');
        // A repeating alphabet rather than one letter, so a piece that is lost, repeated or
        // misplaced shows as a mismatch.
        for (std::size_t i = 0; i < size; ++i) text[i] = char('a' + i % 26);
        std::string path = dir.write("f", text);
        int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        FileBytes file;
        ASSERT_TRUE(readOpenFile(fd, file));
        // F_GETFD gives -1 once the descriptor is closed: the reader closes it on success.
        EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the file is left open";
        ASSERT_NE(file.bytes, nullptr);
        ASSERT_EQ(file.size, size);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(file.bytes), size), text);
        // The buffer holds size + 1 bytes; the extra one is the NUL.
        EXPECT_EQ(file.bytes[size], 0);
        std::free(file.bytes);
    }
}

TEST(ReadFile, RefusesWhatCannotBeReadWhole) {
    TempDir dir;
    std::string tooLarge = dir.write("big", std::string(32768, 'x'));
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", dir.path + "/none"}, {"a folder", dir.path}, {"32768 bytes", tooLarge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileBytes file;
        // Preset to 99 so the check below shows a refusal resets size to 0.
        file.size = 99;
        EXPECT_FALSE(readWholeFile(c.path.c_str(), file));
        EXPECT_EQ(file.bytes, nullptr);
        EXPECT_EQ(file.size, 0u);
    }
    int fd = open(tooLarge.c_str(), O_RDONLY);
    FileBytes file;
    // The size limit holds for an already open descriptor too, and refusing it still closes the
    // descriptor.
    EXPECT_FALSE(readOpenFile(fd, file));
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "a refused file is left open";
}

TEST(KeyValue, FindsTheFirstKeyAtTheStartOfALine) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        bool found;
        // findKeyLine gives the rest of the line, up to the newline or a CR; findKeyValue also
        // stops at a space, as "1 2" gives "1".
        const char* line;  // findKeyLine's value
        const char* value; // findKeyValue's value
    } cases[] = {
        {"# x\na=1\n", true, "1", "1"},
        {"a=1\n", false, "", ""}, // the first line has no newline before it
        {"# x\na=\n", true, "", ""},
        {"# x\na=", true, "", ""}, // the text ends after "="
        {"# x\na=12", true, "12", "12"},
        {"# x\na=1 2\n", true, "1 2", "1"},
        {"# x\na=dir\r\n", true, "dir", "dir"},
        {"# x\na=1\na=2\n", true, "1", "1"},
        {"# x\nab=1\na=2\n", true, "2", "2"},
        {"# x\nA=1\n", false, "", ""},
        {"# x\na =1\n", false, "", ""},
        {"# x\0\na=5\n"s, true, "5", "5"},      // a NUL does not end the search
        {"# x\na=ab\0cd\n"s, true, "ab", "ab"}, // but it ends a value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        KeyValue line, value;
        // The key includes its newline, so "a=" on the first line is never found, "ab=" does not
        // match, and the match is case-sensitive.
        ASSERT_EQ(findKeyLine(c.text.data(), c.text.size(), "\na=", line), c.found);
        ASSERT_EQ(findKeyValue(c.text.data(), c.text.size(), "\na=", value), c.found);
        if (!c.found) continue;
        EXPECT_EQ(std::string(line.text, line.length), c.line);
        EXPECT_EQ(std::string(value.text, value.length), c.value);
    }
}

} // namespace
