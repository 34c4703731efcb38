/*
 * Reads the pack a command works on. A name ending in .txt is read as text, only from a regular
 * file and up to a size limit, then compiled; its errors go to standard error. Any other name goes
 * through readPack. packRecord and mapsOf then take the result apart as the game's scan and the
 * check see it.
 */
#include "packinput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "board/pack.h"
#include "board/readfile.h"
#include "check.h"
#include "commands.h"
#include "packfile.h"

// The name must be longer than ".txt": "a.txt" is a text pack, but ".txt" alone is not.
bool isTextPack(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
}

// Far more than the text of the largest pack the game reads, with long solutions.
constexpr std::size_t kMaxTextPackBytes = std::size_t(16) << 20;

bool readTextFile(const std::string& path, std::string& text) {
    // Opened as the game opens its files: a folder, FIFO or device is refused unread.
    ReadFailure why;
    int fd = openRegularFile(path.c_str(), &why);
    // fail returns 1, so comparing its result with 0 gives false.
    if (fd < 0) return fail("%s: %s", path.c_str(), readFailureText(why).c_str()) == 0;
    text.clear();
    char piece[4096];
    ssize_t got = 0;
    // The limit is checked before each read, so text can pass kMaxTextPackBytes by up to one piece
    // before the loop stops. The check after the loop catches that.
    while ((got = read(fd, piece, sizeof piece)) != 0 && text.size() <= kMaxTextPackBytes) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(piece, std::size_t(got));
    }
    // errno is saved before close, which could change it.
    int error = errno;
    close(fd);
    // got is negative only when the loop stopped on a read error. When it stopped at the size
    // limit, got is positive.
    if (got < 0) return fail("%s: cannot be read: %s", path.c_str(), std::strerror(error)) == 0;
    if (text.size() > kMaxTextPackBytes) {
        return fail("%s: too large: over %zu bytes (a text pack takes at most that)", path.c_str(),
                    kMaxTextPackBytes) == 0;
    }
    return true;
}

void printTextErrors(const std::string& name, const std::string& text,
                     const std::vector<textpack::Diagnostic>& errors) {
    for (const textpack::Diagnostic& d : errors)
        std::fprintf(stderr, "%s\n", textpack::diagnosticLine(name, d, "error").c_str());
    // Only text no larger than a pack file can be is tested as pack bytes. This hint is the
    // reverse of the one readPack gives.
    if (text.size() <= kMaxFileSize &&
        packIsWellFormed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
        fail("%s: not a text pack: it holds the bytes of a pack, which tarvo-pack reads under "
             "a name that does not end in .txt",
             name.c_str());
}

bool readPackInput(const std::string& name, PackInput& input) {
    input = PackInput{};
    input.name = name;
    if (isTextPack(name)) {
        input.text = true;
        std::string text;
        if (!readTextFile(name, text)) return false;
        textpack::Compiled compiled = textpack::compile(text);
        if (!compiled.errors.empty()) {
            printTextErrors(name, text, compiled.errors);
            return false;
        }
        input.bytes = std::move(compiled.bytes);
        input.maps = std::move(compiled.maps);
        return true;
    }
    // Every other name, "builtin" included, goes through readPack.
    return readPack(name, input.bytes);
}

MapState packRecord(const PackInput& input) {
    MapState record{};
    scanPack(record, input.bytes);
    return record;
}

std::vector<textpack::MapSource> mapsOf(const PackInput& input) {
    // A text pack keeps the sources its compile recorded. A pack file's map chunks are found again
    // from its bytes.
    if (input.text) return input.maps;
    return check::mapChunks(input.bytes.data(), input.bytes.size());
}
