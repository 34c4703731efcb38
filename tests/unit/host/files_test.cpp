/*
 * Tests how the host library redirects the game's file calls under a root directory. Absolute and
 * relative paths passed to open, opendir, fopen, rename, access and remove land under the root,
 * ".." cannot climb above it, and an empty root turns the mapping off. Each test uses its own
 * directory, removed before and after, with host::reset on both ends.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "hostlib.h"

namespace {

namespace fs = std::filesystem;

class Root : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        // The directory name includes the process id and the test name, so runs in parallel and
        // separate tests never share a directory.
        dir = fs::temp_directory_path() /
              ("tarvo-root-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "lib/quorin/plugins");
    }
    void TearDown() override {
        host::reset();
        fs::remove_all(dir);
    }

    // Creates a file through open as the game does; true when it was created.
    static bool create(const char* path, const char* text) {
        int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        // A short write counts as failure, and close is still called and checked even when the
        // write fell short.
        bool written = ::write(fd, text, std::strlen(text)) == ssize_t(std::strlen(text));
        return ::close(fd) == 0 && written;
    }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
};

TEST_F(Root, TheGamesPathsAreTakenUnderTheRoot) {
    struct Case {
        const char* path;
        const char* lands; // relative to the root
    } cases[] = {
        {"/lib/quorin/plugins/tarvo.stat", "lib/quorin/plugins/tarvo.stat"},
        {"relative.txt", "relative.txt"},
        {"/../../escape.txt", "escape.txt"},
        {"/lib/./quorin//plugins/../x.map", "lib/quorin/x.map"},
    };
    // The root is first given with a trailing slash and then, inside the loop, without one, so
    // both forms are used. Before each read the root is cleared so that contents() sees real
    // paths; for example, "/lib/./quorin//plugins/../x.map" must land at lib/quorin/x.map.
    host::setRoot(dir.string() + "/");
    for (const Case& c : cases) {
        ASSERT_TRUE(create(c.path, c.path)) << c.path;
        host::setRoot("");
        EXPECT_EQ(contents(dir / c.lands), c.path);
        host::setRoot(dir.string());
    }
}

TEST_F(Root, ListingAndOtherPathCallsAreMappedToo) {
    host::setRoot(dir.string());
    ASSERT_TRUE(create("/lib/quorin/plugins/a.map", "A"));
    DIR* listing = ::opendir("/lib/quorin/plugins/");
    ASSERT_NE(listing, nullptr);
    bool seen = false;
    while (dirent* entry = ::readdir(listing)) seen |= std::string(entry->d_name) == "a.map";
    ::closedir(listing);
    EXPECT_TRUE(seen);

    std::FILE* file = std::fopen("/lib/quorin/plugins/a.map", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), 'A');
    std::fclose(file);
    // "/b.map" maps to b.map in the root's top directory. Once it is removed, neither the old nor
    // the new name exists on disk.
    EXPECT_EQ(std::rename("/lib/quorin/plugins/a.map", "/b.map"), 0);
    EXPECT_EQ(::access("/b.map", F_OK), 0);
    EXPECT_EQ(std::remove("/b.map"), 0);
    host::setRoot("");
    EXPECT_FALSE(fs::exists(dir / "b.map"));
    EXPECT_FALSE(fs::exists(dir / "lib/quorin/plugins/a.map"));
}

TEST_F(Root, OnlyTheRegisteredGamesCallsAreMapped) {
    // Name the C library as the game: the calls of this test are then not the game's.
    ASSERT_TRUE(host::setGameCode(reinterpret_cast<const void*>(&::dlsym)));
    host::setRoot(dir.string());
    std::string outside = (dir / "outside.txt").string();
    ASSERT_TRUE(create(outside.c_str(), "x"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(host::setGameCode(reinterpret_cast<const void*>(16)));
}

TEST_F(Root, WithoutARootNothingIsMapped) {
    // After reset no root is set, so paths are used exactly as given.
    std::string plain = (dir / "plain.txt").string();
    ASSERT_TRUE(create(plain.c_str(), "p"));
    EXPECT_EQ(contents(plain), "p");
}

} // namespace
