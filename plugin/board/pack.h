// Level packs: the chunked byte format, the current pack and reading pack files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/chunk.h"
#include "board/mapstate.h"
#include "board/readfile.h"

// The longest path of a pack file: it fits packPath.
inline constexpr std::size_t kMaxPackPath = 79;
// packPath of the built-in pack; the progress file stores it, so it stays as it is.
inline constexpr char kBuiltinPackPath[] = "internal";

// The current pack's first byte (null until a pack is made current) and its size,
// which bounds every walk over it.
extern const std::uint8_t* data;
extern std::size_t dataSize;

// The current pack as a view of data and dataSize (empty when none is current).
PackView currentPack();

// Scans pack and sets mapCount, bonusCount, packName and author of board. A pack without
// a name or author chunk leaves those as they were.
void scanPack(MapState& board, PackView pack);

// Why a pack file is refused. The game only needs to know that it is; the tools say why.
struct PackProblem {
    enum Kind {
        kPackOk,
        kPathTooLong, // size: the path's length
        kUnreadable,  // read: why the file was not read (cannot open, no regular file, ...)
        kBadChunks,   // chunks: the first fault of the bytes (chunk.h); size: the file's
    } kind = kPackOk;
    ReadFailure read{};
    ChunkFault chunks = ChunkFault::None;
    std::size_t offset = 0; // of the chunk that runs past the end (ChunkFault::PastEnd)
    std::size_t size = 0;
};

// No pack current, as after loading (the next scan makes the built-in pack current).
// The pack file's buffer is released, and so is every text kept from one.
void forgetCurrentPack();

// Makes the built-in pack current: data, dataSize and packPath kBuiltinPackPath. A pack
// file's buffer that was current is released.
void selectBuiltinPack();

// Scans the current pack (the built-in one when none is current) into map (scanPack).
void getGamefile_Info();

// Reads the pack file at path into file, as the game reads a pack: a path over
// kMaxPackPath characters, a file that cannot be read and bytes whose chunks are broken
// are refused (false, why telling which, nothing allocated). The caller frees file.bytes.
bool readPackFile(const char* path, FileBytes& file, PackProblem* why = nullptr);

// Reads a pack file (readPackFile) and makes it current, records its path in packPath, scans it and
// prints the pack report. Returns 0; 1 when the file cannot be opened or is no pack
// that can be used (empty, too large, broken chunks, path too long, no memory), in
// which case nothing has changed; why, when given, tells which. Only the current pack
// file's bytes stay in memory: the buffer of the one before is released, and the texts
// of the record that still pointed into it (a pack without a name or author chunk keeps
// the earlier ones; a map's name stays until the next map is loaded) get small copies
// of their own.
int readGamefile(const char* path, PackProblem* why = nullptr);
