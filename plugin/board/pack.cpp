#include "board/pack.h"

#include <cstdlib>
#include <cstring>

#include "board/builtin_pack.h"
#include "board/mapstate.h"
#include "board/readfile.h"
#include "host/report.h"

const std::uint8_t* data = nullptr;
std::size_t dataSize = 0;

// The pack file's bytes while they are current, and the copies of the record's texts
// that pointed into a pack file's bytes when they were released: one slot for each of
// mapName, packName and author, freed once the record no longer shows it.
struct PackMemory {
    std::uint8_t* file;
    std::size_t fileSize;
    char* mapName;
    char* packName;
    char* author;
};
static PackMemory packMemory = {};

namespace {

bool inside(const char* text, const std::uint8_t* bytes, std::size_t size) {
    auto at = reinterpret_cast<std::uintptr_t>(text);
    auto start = reinterpret_cast<std::uintptr_t>(bytes);
    return text != nullptr && at >= start && at - start < size;
}

// One text field of the record, shown in map and kept for undo in shadow, as the bytes
// it may point into are released: a text inside them is copied into the field's slot;
// a slot that the record no longer shows is freed. The undo copy never outlives a pack
// (a map starts afresh after every choice), so it simply follows the record.
void keepText(const char*& shown, const char*& undo, char*& slot, const std::uint8_t* bytes,
              std::size_t size) {
    char* old = slot;
    if (inside(shown, bytes, size)) {
        std::size_t length = std::strlen(shown); // a NUL ends every text of a pack
        slot = static_cast<char*>(std::malloc(length + 1));
        if (slot != nullptr) std::memcpy(slot, shown, length + 1);
        shown = slot != nullptr ? slot : "";
    } else if (shown != old) {
        slot = nullptr;
    }
    if (inside(undo, bytes, size) || (slot != old && undo == old)) undo = shown;
    if (slot != old) std::free(old);
}

// Frees the bytes of a pack file that is no longer current, and the copies of texts that
// are no longer shown, after giving the record's texts inside those bytes copies.
void releasePackFile(std::uint8_t* bytes, std::size_t size) {
    keepText(map.mapName, shadow.mapName, packMemory.mapName, bytes, size);
    keepText(map.packName, shadow.packName, packMemory.packName, bytes, size);
    keepText(map.author, shadow.author, packMemory.author, bytes, size);
    std::free(bytes);
}

// The pack file's buffer no longer backs the current pack.
void releaseCurrentFile() {
    std::uint8_t* file = packMemory.file;
    packMemory.file = nullptr;
    releasePackFile(file, packMemory.fileSize);
    packMemory.fileSize = 0;
}

} // namespace

void forgetCurrentPack() {
    data = nullptr;
    dataSize = 0;
    releaseCurrentFile();
}

void selectBuiltinPack() {
    data = inGamefile.data();
    dataSize = inGamefile.size();
    std::memcpy(map.packPath, kBuiltinPackPath, sizeof kBuiltinPackPath);
    static_assert(sizeof kBuiltinPackPath <= sizeof map.packPath);
    releaseCurrentFile();
}

// A text inside the pack; a payload without its NUL is shown as no text at all.
static const char* textIn(const Chunk& chunk) {
    if (chunk.length == 0 || chunk.payload[chunk.length - 1] != 0) return "";
    return reinterpret_cast<const char*>(chunk.payload);
}

PackView currentPack() {
    if (data == nullptr) return {};
    return {data, dataSize};
}

void scanPack(MapState& board, PackView pack) {
    board.mapCount = 0;
    board.bonusCount = 0;
    Chunk chunk{};
    for (std::size_t at = 0; chunkAt(pack.data(), pack.size(), at, chunk); at = chunk.next) {
        switch (chunk.type) {
        case kChunkName: board.packName = textIn(chunk); break;
        case kChunkAuthor: board.author = textIn(chunk); break;
        case kChunkMap: ++board.mapCount; break;
        case kChunkBonus: ++board.bonusCount; break;
        default: break;
        }
        if (chunk.type == kChunkEnd) break;
    }
}

void getGamefile_Info() {
    if (data == nullptr) {
        data = inGamefile.data();
        dataSize = inGamefile.size();
    }
    scanPack(map, currentPack());
}

bool readPackFile(const char* path, FileBytes& file, PackProblem* why) {
    PackProblem problem{};
    file = FileBytes{};
    std::size_t length = std::strlen(path);
    if (length > kMaxPackPath) {
        problem.kind = PackProblem::kPathTooLong;
        problem.size = length;
    } else if (!readWholeFile(path, file, &problem.read)) {
        problem.kind = PackProblem::kUnreadable;
    } else if ((problem.chunks = checkChunks(file.bytes, file.size, problem.offset)) !=
               ChunkFault::None) {
        problem.kind = PackProblem::kBadChunks;
        problem.size = file.size;
    }
    if (why != nullptr) *why = problem;
    if (problem.kind == PackProblem::kPackOk) return true;
    std::free(file.bytes);
    file = FileBytes{};
    return false;
}

int readGamefile(const char* path, PackProblem* why) {
    FileBytes file;
    if (!readPackFile(path, file, why)) return 1;
    std::uint8_t* previous = packMemory.file;
    std::size_t previousSize = packMemory.fileSize;
    packMemory.file = file.bytes;
    packMemory.fileSize = file.size;
    data = file.bytes;
    dataSize = file.size;
    std::memcpy(map.packPath, path, std::strlen(path) + 1);
    getGamefile_Info();
    releasePackFile(previous, previousSize);
    report("Gamefile: %s\n", path);
    report("Name: %s   Author: %s   Maps: %d   Bonusmaps: %d\n\n", map.packName ? map.packName : "",
           map.author ? map.author : "", map.mapCount, map.bonusCount);
    return 0;
}
