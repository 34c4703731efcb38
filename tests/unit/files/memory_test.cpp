// Memory stays bounded however often the player chooses a pack: only the current pack
// file's bytes are kept, and the texts the record still shows from an earlier one.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "board/loader.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "files/packdir.h"
#include "frame/reset.h"
#include "host/report.h"
#include "host/settings.h"
#include "support/packs.h"
#include "support/tempdir.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARVO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_ASAN 1
#endif
#endif
#ifdef TARVO_ASAN
// The sanitizer's allocator count (its header is not installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the allocator has handed out and not had back (ctest runs the test with the C
// library's cache of freed blocks off, which mallinfo2 would count as in use).
std::size_t allocatedBytes() {
#ifdef TARVO_ASAN
    return __sanitizer_get_current_allocated_bytes(); // the sanitizer's own allocator
#else
    return mallinfo2().uordblks;
#endif
}

int entryNamed(const PackList& list, const char* name) {
    for (int j = 0; j < list.count; ++j)
        if (std::strcmp(list.names[j], name) == 0) return j;
    ADD_FAILURE() << "no pack " << name;
    return 0;
}

TEST(Memory, AThousandPackChoicesKeepWhatOneKeeps) {
    resetPlugin();
    TempDir dir;
    const Grid room = {"#####", "#P-E#", "#####"};
    // A large pack, a named one and one without name or author chunks, which keeps the
    // texts of the pack before it.
    dir.write("large.map", PackBuilder()
                               .name("Large")
                               .author("A")
                               .chunk(0x33, Bytes(20000, 1))
                               .map(1, "L", room)
                               .end()
                               .bytes);
    dir.write("named.map", PackBuilder().name("Named").author("B").map(1, "N", room).end().bytes);
    dir.write("plain.map", PackBuilder().map(1, "P", room).end().bytes);
    std::snprintf(settings.GamefilePath, sizeof settings.GamefilePath, "%s/", dir.path.c_str());
    PackList list;
    listPacks(list);
    const int large = entryNamed(list, "large.map"), named = entryNamed(list, "named.map"),
              plain = entryNamed(list, "plain.map");
    std::FILE* reports = std::fopen("/dev/null", "w");
    ASSERT_NE(reports, nullptr);
    reportStream = reports;

    // Each choice plays its first map, whose name the record then shows.
    int failures = 0;
    auto choose = [&](int j) {
        failures += !switchPack(list, j);
        failures += loadMap(map, currentPack(), 1) != kLoadOk;
    };
    // The record shows a map of the built-in pack before the first choice and before the
    // last: a name that pointed into a pack file has its copy only until the next choice.
    const int cycle[] = {plain, named, large, plain, plain, 0, large};
    selectBuiltinPack();
    getGamefile_Info();
    ASSERT_EQ(loadMap(map, currentPack(), 1), kLoadOk);
    choose(large);
    std::size_t afterOne = allocatedBytes();
    for (int i = 1; i < 998; ++i) choose(cycle[i % 7]);
    choose(0);
    choose(large);
    std::size_t afterThousand = allocatedBytes();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(afterThousand, afterOne);
    EXPECT_STREQ(map.packName, "Large");
    EXPECT_STREQ(map.mapName, "L");

    // A pack without names shows those of the pack before, after its bytes are gone.
    choose(plain);
    EXPECT_STREQ(map.packName, "Large");
    EXPECT_STREQ(map.author, "A");
    EXPECT_STREQ(map.mapName, "P");
    reportStream = nullptr;
    std::fclose(reports);
    resetPlugin();
}

} // namespace
