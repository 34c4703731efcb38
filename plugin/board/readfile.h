// Reading a whole file into memory: the one way the game reads packs, the
// configuration and the progress file.
#pragma once

#include <cstddef>
#include <cstdint>

// Every file the game reads holds less than 32768 bytes.
inline constexpr std::size_t kMaxFileSize = 32767;

// A file's bytes in one buffer from malloc, owned by the caller (std::free). A NUL
// follows the last byte, outside size, so a text can also be read as a C string.
struct FileBytes {
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

// Reads the open file fd whole, from its start, in pieces of at most 1024 bytes, and
// closes fd in every case. False, with nothing allocated, when the file holds more
// than kMaxFileSize bytes, cannot be read to its end or no memory is left.
bool readOpenFile(int fd, FileBytes& file);

// Opens path and reads it as readOpenFile does; false also when it cannot be opened.
bool readWholeFile(const char* path, FileBytes& file);
