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

// Why a file was not read; the game only needs to know that it was not, the tools say why.
struct ReadFailure {
    enum Kind {
        kNone,
        kCannotOpen, // error: what open said
        kNotRegular, // fileType: a folder, FIFO, device or socket; refused unread
        kTooLarge,   // size: the file's size
        kReadError,  // error: what read said; 0 when the file ended before its size
        kNoMemory,
    } kind = kNone;
    int error = 0;
    unsigned long long size = 0;
    unsigned fileType = 0; // the file's type bits (S_IFMT of st_mode)
};

// Opens path for reading when it is a regular file; -1 otherwise. The open never waits
// (a FIFO without a writer would block it for ever); a folder, FIFO, device or socket
// is closed again at once, unread, as if it could not be opened. why, when given,
// tells which.
int openRegularFile(const char* path, ReadFailure* why = nullptr);

// Reads the open file fd whole, from its start, in pieces of at most 1024 bytes, and
// closes fd in every case. False, with nothing allocated, when fd is no regular file,
// holds more than kMaxFileSize bytes, cannot be read to its end or no memory is left;
// why, when given, tells which.
bool readOpenFile(int fd, FileBytes& file, ReadFailure* why = nullptr);

// Opens path with openRegularFile and reads it as readOpenFile does.
bool readWholeFile(const char* path, FileBytes& file, ReadFailure* why = nullptr);
