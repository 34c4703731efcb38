#include "board/pack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/builtin_pack.h"
#include "board/mapstate.h"
#include "board/readfile.h"

const std::uint8_t* data = nullptr;
std::size_t dataSize = 0;

// Pack buffers read from files stay allocated for the rest of the run, since the
// record's texts may point into an earlier pack; each one links to the one before.
struct PackBuffer {
    PackBuffer* previous;
    std::uint8_t* bytes;
};
static PackBuffer* packBuffers = nullptr;

void forgetCurrentPack() {
    data = nullptr;
    dataSize = 0;
}

void selectBuiltinPack() {
    data = inGamefile.data();
    dataSize = inGamefile.size();
    std::memcpy(map.packPath, kBuiltinPackPath, sizeof kBuiltinPackPath);
    static_assert(sizeof kBuiltinPackPath <= sizeof map.packPath);
}

// A text inside the pack; a payload without its NUL is shown as no text at all.
static const char* textIn(const Chunk& chunk) {
    if (chunk.length == 0 || chunk.payload[chunk.length - 1] != 0) return "";
    return reinterpret_cast<const char*>(chunk.payload);
}

void getGamefile_Info() {
    if (data == nullptr) {
        data = inGamefile.data();
        dataSize = inGamefile.size();
    }
    map.mapCount = 0;
    map.bonusCount = 0;
    Chunk chunk{};
    for (std::size_t at = 0; chunkAt(data, dataSize, at, chunk); at = chunk.next) {
        switch (chunk.type) {
        case kChunkName: map.packName = textIn(chunk); break;
        case kChunkAuthor: map.author = textIn(chunk); break;
        case kChunkMap: ++map.mapCount; break;
        case kChunkBonus: ++map.bonusCount; break;
        default: break;
        }
        if (chunk.type == kChunkEnd) break;
    }
}

int readGamefile(const char* path) {
    if (std::strlen(path) > kMaxPackPath) return 1;
    FileBytes file;
    if (!readWholeFile(path, file)) return 1;
    auto* kept = static_cast<PackBuffer*>(std::malloc(sizeof(PackBuffer)));
    if (kept == nullptr || !packIsWellFormed(file.bytes, file.size)) {
        std::free(kept);
        std::free(file.bytes);
        return 1;
    }
    *kept = PackBuffer{packBuffers, file.bytes};
    packBuffers = kept;
    data = file.bytes;
    dataSize = file.size;
    std::memcpy(map.packPath, path, std::strlen(path) + 1);
    getGamefile_Info();
    std::printf("Gamefile: %s\n", path);
    std::printf("Name: %s   Author: %s   Maps: %d   Bonusmaps: %d\n\n",
                map.packName ? map.packName : "", map.author ? map.author : "", map.mapCount,
                map.bonusCount);
    return 0;
}
