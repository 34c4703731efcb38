/*
 * Puts into words why a pack file, or a map in it, cannot be used, and lists a pack's map numbers.
 * readPack loads the built-in pack or reads a pack file. Its messages go out through fail. When a
 * file's bytes are not a pack but compile as a text pack, it adds a hint about the .txt name.
 */
#include "packfile.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/builtin_pack.h"
#include "board/mapstate.h"
#include "commands.h"
#include "textpack.h"

namespace {

// The result is cut at 199 characters by the fixed buffer.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...) {
    char text[200];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Only the file-type bits are compared. Any type not listed here, such as a symbolic link, reads
// as "no regular file".
std::string fileTypeText(unsigned type) {
    switch (type & S_IFMT) {
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    default: return "no regular file";
    }
}

// Why bytes are no pack (PackProblem::kBadChunks), in words.
std::string chunkFaultText(const PackProblem& problem) {
    // ChunkFault::None breaks out of the switch and reads as "a usable pack".
    switch (problem.chunks) {
    case ChunkFault::None: break;
    case ChunkFault::Empty: return "empty file";
    case ChunkFault::PastEnd:
        return format("the chunk at offset %zu runs past the end of the file (%zu bytes)",
                      problem.offset, problem.size);
    case ChunkFault::NoEnd:
        return format("no end chunk (0x%02X) after the last chunk (%zu bytes)", kChunkEnd,
                      problem.size);
    }
    return "a usable pack";
}

} // namespace

// kReadError with error 0 means the file was shorter than its size, not that a system call failed.
std::string readFailureText(const ReadFailure& failure) {
    switch (failure.kind) {
    case ReadFailure::kNone: break;
    case ReadFailure::kCannotOpen: return std::strerror(failure.error);
    case ReadFailure::kNotRegular:
        return fileTypeText(failure.fileType) + ", not a regular file: not read";
    case ReadFailure::kTooLarge:
        return format("too large: %llu bytes (at most %zu)", failure.size, kMaxFileSize);
    case ReadFailure::kReadError:
        return failure.error != 0 ? "cannot be read: " + std::string(std::strerror(failure.error))
                                  : std::string("the file ended before its size was read");
    case ReadFailure::kNoMemory: return "no memory to read it";
    }
    return "unreadable";
}

// For kPathTooLong, problem.size holds the length of the path.
std::string packProblemText(const PackProblem& problem) {
    switch (problem.kind) {
    case PackProblem::kPackOk: break;
    case PackProblem::kPathTooLong:
        return format("the path is %zu characters long (the game takes at most %zu)", problem.size,
                      kMaxPackPath);
    case PackProblem::kUnreadable: return readFailureText(problem.read);
    case PackProblem::kBadChunks: return chunkFaultText(problem);
    }
    return "a usable pack";
}

// Walks the chunks until chunkAt fails or the end chunk comes. Each map chunk's first payload byte
// is its number, and map chunks with an empty payload are skipped.
std::string mapNumbers(PackView bytes) {
    std::vector<int> numbers;
    Chunk chunk{};
    for (std::size_t at = 0;
         chunkAt(bytes.data(), bytes.size(), at, chunk) && chunk.type != kChunkEnd;
         at = chunk.next) {
        if (chunk.type == kChunkMap && chunk.length >= 1) numbers.push_back(chunk.payload[0]);
    }
    std::string text;
    // Runs of numbers that go up by one become ranges, kept in pack order: 1, 2, 3, 5 gives "1-3,
    // 5", and 3, 1, 2 gives "3, 1-2".
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(numbers[i]);
        if (last > i) text += "-" + std::to_string(numbers[last]);
        i = last + 1;
    }
    return text.empty() ? "none" : text;
}

bool readPack(const std::string& pack, std::vector<std::uint8_t>& bytes) {
    if (pack == "builtin") {
        bytes.assign(inGamefile.begin(), inGamefile.end());
        return true;
    }
    PackProblem problem;
    FileBytes read;
    if (readPackFile(pack.c_str(), read, &problem)) {
        // readPackFile hands over a malloc'd buffer, which is freed here once its bytes are
        // copied.
        bytes.assign(read.bytes, read.bytes + read.size);
        std::free(read.bytes);
        return true;
    }
    // Only bytes that are not a pack get the text pack hint. A path that is too long or a file
    // that cannot be read is reported as it is.
    if (problem.kind != PackProblem::kBadChunks) {
        fail("%s: %s", pack.c_str(), packProblemText(problem).c_str());
        return false;
    }
    // Bytes that are no pack: perhaps a text pack with maps under another name.
    std::string hint;
    FileBytes file;
    // The file is read again whole and compiled. The hint is given only when the text compiles
    // with no errors and holds at least one map. If the second read fails, the message goes out
    // without the hint.
    if (readWholeFile(pack.c_str(), file)) {
        textpack::Compiled compiled = textpack::compile(
            std::string_view(reinterpret_cast<const char*>(file.bytes), file.size));
        std::free(file.bytes);
        if (compiled.errors.empty() && !compiled.maps.empty())
            hint = "; it reads as a text pack, which tarvo-pack takes under a name ending in .txt";
    }
    fail("%s: not a level pack: %s%s", pack.c_str(), packProblemText(problem).c_str(),
         hint.c_str());
    return false;
}

int mapFailure(const std::string& pack, PackView bytes, long number) {
    // The map is loaded into a scratch record only to learn why it fails. A missing map gets the
    // list of the pack's map numbers.
    MapState scratch{};
    MapProblem problem;
    loadMap(scratch, bytes, int(number), &problem);
    if (problem.kind == MapProblem::kNotFound) {
        return fail("%s has no map %ld (its maps: %s)", pack.c_str(), number,
                    mapNumbers(bytes).c_str());
    }
    return fail("map %ld of %s does not load: %s", number, pack.c_str(),
                mapProblemText(problem).c_str());
}
