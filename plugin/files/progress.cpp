#include "files/progress.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "board/mapstate.h"
#include "board/readfile.h"
#include "files/keyvalue.h"
#include "host/host.h"
#include "host/settings.h"

std::uint8_t highestMap = 1;

namespace {

// Room for the progress file's path: the pack directory and the file name.
using StatfilePath = char[64];
static_assert(sizeof settings.GamefilePath + sizeof kStatfileName - 1 <= sizeof(StatfilePath));

// An empty value or any leading part of the built-in pack's name (with its NUL) names the
// built-in pack.
bool namesBuiltinPack(const KeyValue& value) {
    return value.length < sizeof kBuiltinPackPath &&
           std::memcmp(value.text, kBuiltinPackPath, value.length) == 0;
}

// Writes all of text; false when the file refuses some of it.
bool writeAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// The progress file's path: GamefilePath followed by kStatfileName.
void statfilePath(StatfilePath& path) {
    std::snprintf(path, sizeof path, "%.*s%s",
                  static_cast<int>(strnlen(settings.GamefilePath, sizeof settings.GamefilePath)),
                  settings.GamefilePath, kStatfileName);
}

} // namespace

SavedProgress parseStatText(const char* text, std::size_t size) {
    SavedProgress saved{};
    saved.mapNumber = 1;
    KeyValue value;
    if (findKeyLine(text, size, "\ngamefile=", value) && !namesBuiltinPack(value)) {
        // No pack can have this path; what it names is lost, so start from scratch.
        if (value.length > kMaxPackPath) return saved;
        std::memcpy(saved.packPath, value.text, value.length);
    }
    if (findKeyValue(text, size, "\nlast_map=", value) && value.length <= 4) {
        char digits[5] = {};
        std::memcpy(digits, value.text, value.length);
        saved.mapNumber = static_cast<std::uint8_t>(_atoi(digits));
    }
    return saved;
}

void applyProgress(const SavedProgress& saved) {
    selectBuiltinPack();
    getGamefile_Info();
    std::uint8_t number = saved.mapNumber;
    if (saved.packPath[0] != 0 && readGamefile(saved.packPath) != 0) {
        selectBuiltinPack();
        number = 1;
    }
    getGamefile_Info();
    if (number == 0 || number > map.mapCount) number = 1;
    startPackAt(number);
}

void startPackAt(std::uint8_t number) {
    map.mapNumber = number;
    highestMap = settings.enableAllMaps != 0 ? map.mapCount : number;
}

void readStatfile() {
    SavedProgress saved{};
    saved.mapNumber = 1;
    StatfilePath path;
    statfilePath(path);
    int fd = open(path, O_RDONLY);
    if (fd >= 0) {
        std::printf("read '%s'...\n", path);
        FileBytes file;
        if (readOpenFile(fd, file)) {
            saved = parseStatText(reinterpret_cast<const char*>(file.bytes), file.size);
            std::free(file.bytes);
        }
    }
    applyProgress(saved);
}

int writeStatfile() {
    StatfilePath path;
    statfilePath(path);
    // Opened without truncating: the old text is replaced only once the new one is
    // written, so a file that cannot take it keeps what it had as far as possible.
    int fd = open(path, O_WRONLY | O_CREAT, kStatfileMode);
    if (fd < 0) return -1;
    std::printf("write '%s'...\n", path);
    char text[256];
    int length = std::snprintf(
        text, sizeof text,
        "# Tarvo Statistic file\n# holding last Gamefile and Map used\n\ngamefile=%.*s\n"
        "last_map=%u\n",
        static_cast<int>(strnlen(map.packPath, sizeof map.packPath)), map.packPath,
        static_cast<unsigned>(highestMap));
    bool written = length > 0 && static_cast<std::size_t>(length) < sizeof text &&
                   writeAll(fd, text, static_cast<std::size_t>(length)) &&
                   ftruncate(fd, length) == 0;
    bool closed = close(fd) == 0;
    return written && closed ? 0 : -1;
}
