// Level packs: the chunked byte format, the current pack and reading pack files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/chunk.h"

// The longest path of a pack file: it fits packPath.
inline constexpr std::size_t kMaxPackPath = 79;
// packPath of the built-in pack; the progress file stores it, so it stays as it is.
inline constexpr char kBuiltinPackPath[] = "internal";

// The current pack's first byte (null until a pack is made current) and its size,
// which bounds every walk over it.
extern const std::uint8_t* data;
extern std::size_t dataSize;

// No pack current, as after loading (the next scan makes the built-in pack current).
// Buffers read from files stay allocated.
void forgetCurrentPack();

// Makes the built-in pack current: data, dataSize and packPath kBuiltinPackPath.
void selectBuiltinPack();

// Scans the current pack (the built-in one when none is current) and sets mapCount,
// bonusCount, packName and author of map. A pack without a name or author chunk
// leaves those as they were.
void getGamefile_Info();

// Reads a pack file and makes it current, records its path in packPath, scans it and
// prints the pack report. Returns 0; 1 when the file cannot be opened or is no pack
// that can be used (empty, too large, broken chunks, path too long, no memory), in
// which case nothing has changed.
int readGamefile(const char* path);
