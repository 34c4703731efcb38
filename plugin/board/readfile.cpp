/*
 * Opens a path only as a regular file, then reads that file whole into a malloc buffer of at most
 * kMaxFileSize bytes plus a NUL. readWholeFile chains openRegularFile and readOpenFile and hands
 * the descriptor over; each refusal closes the descriptor where it is found. tell records one
 * reason in the optional ReadFailure, and each later call overwrites the earlier one.
 */
#include "board/readfile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPiece = 1024;

// Overwrites the whole record, so success paths call it with kNone to clear an earlier reason.
void tell(ReadFailure* why, ReadFailure::Kind kind, int error = 0, unsigned long long size = 0,
          unsigned fileType = 0) {
    if (why != nullptr) *why = ReadFailure{kind, error, size, fileType};
}

// True for a regular file; else fd is closed and why tells the file's type.
bool isRegular(int fd, ReadFailure* why, struct stat& info) {
    // If fstat itself fails, info stays as the caller zeroed it and the reported type is 0.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return true;
    close(fd);
    tell(why, ReadFailure::kNotRegular, 0, 0, info.st_mode & S_IFMT);
    return false;
}

// Fills buffer with size bytes of fd; false when the file ends early or fails.
bool readPieces(int fd, std::uint8_t* buffer, std::size_t size, ReadFailure* why) {
    std::size_t filled = 0;
    while (filled < size) {
        // Example: 2500 bytes are asked for as 1024, 1024 and 452.
        std::size_t piece = size - filled < kPiece ? size - filled : kPiece;
        ssize_t got = read(fd, buffer + filled, piece);
        if (got < 0 && errno == EINTR) continue;
        // A return of 0 means the file ended before its fstat size; that is reported with error 0.
        if (got <= 0) {
            tell(why, ReadFailure::kReadError, got < 0 ? errno : 0);
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

int openRegularFile(const char* path, ReadFailure* why) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        tell(why, ReadFailure::kCannotOpen, errno);
        return -1;
    }
    struct stat info {};
    if (!isRegular(fd, why, info)) return -1;
    tell(why, ReadFailure::kNone);
    return fd;
}

bool readOpenFile(int fd, FileBytes& file, ReadFailure* why) {
    file = FileBytes{};
    struct stat info {};
    if (!isRegular(fd, why, info)) return false;
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > kMaxFileSize) {
        close(fd);
        tell(why, ReadFailure::kTooLarge, 0, static_cast<unsigned long long>(info.st_size));
        return false;
    }
    std::size_t size = static_cast<std::size_t>(info.st_size);
    // One extra byte holds the trailing NUL; an empty file still gets a one-byte buffer.
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(size + 1));
    bool complete = false;
    if (buffer == nullptr) {
        tell(why, ReadFailure::kNoMemory);
    } else if (lseek(fd, 0, SEEK_SET) != 0) {
        tell(why, ReadFailure::kReadError, errno);
    } else {
        complete = readPieces(fd, buffer, size, why);
    }
    close(fd);
    if (!complete) {
        std::free(buffer);
        return false;
    }
    buffer[size] = 0;
    file.bytes = buffer;
    file.size = size;
    tell(why, ReadFailure::kNone);
    return true;
}

bool readWholeFile(const char* path, FileBytes& file, ReadFailure* why) {
    file = FileBytes{};
    int fd = openRegularFile(path, why);
    if (fd < 0) return false;
    return readOpenFile(fd, file, why);
}
