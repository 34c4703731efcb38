#include "board/readfile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPiece = 1024;

// The whole length of fd, or -1 when it cannot be measured or is too large.
long fileLength(int fd) {
    off_t end = lseek(fd, 0, SEEK_END);
    if (end < 0 || static_cast<unsigned long long>(end) > kMaxFileSize) return -1;
    if (lseek(fd, 0, SEEK_SET) != 0) return -1;
    return static_cast<long>(end);
}

// Fills buffer with size bytes of fd; false when the file ends early or fails.
bool readPieces(int fd, std::uint8_t* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        std::size_t piece = size - filled < kPiece ? size - filled : kPiece;
        ssize_t got = read(fd, buffer + filled, piece);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

bool readOpenFile(int fd, FileBytes& file) {
    file = FileBytes{};
    long length = fileLength(fd);
    if (length < 0) {
        close(fd);
        return false;
    }
    std::size_t size = static_cast<std::size_t>(length);
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(size + 1));
    bool complete = buffer != nullptr && readPieces(fd, buffer, size);
    close(fd);
    if (!complete) {
        std::free(buffer);
        return false;
    }
    buffer[size] = 0;
    file.bytes = buffer;
    file.size = size;
    return true;
}

bool readWholeFile(const char* path, FileBytes& file) {
    file = FileBytes{};
    int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    return readOpenFile(fd, file);
}
