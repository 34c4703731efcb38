#include "files/progress.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "board/mapstate.h"
#include "board/readfile.h"
#include "files/keyvalue.h"
#include "host/host.h"
#include "host/report.h"
#include "host/settings.h"

std::uint8_t highestMap = 1;

namespace {

// The new text is written to this file beside the progress file, then put in its place.
constexpr char kNewSuffix[] = ".new";

// Room for the progress file's path: the pack directory, the file name and kNewSuffix.
using StatfilePath = char[64];
static_assert(sizeof settings.GamefilePath + sizeof kStatfileName - 1 + sizeof kNewSuffix - 1 <=
              sizeof(StatfilePath));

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

// The progress file's path: GamefilePath followed by kStatfileName and suffix.
void statfilePath(StatfilePath& path, const char* suffix = "") {
    std::snprintf(path, sizeof path, "%.*s%s%s",
                  static_cast<int>(strnlen(settings.GamefilePath, sizeof settings.GamefilePath)),
                  settings.GamefilePath, kStatfileName, suffix);
}

// Makes a renamed file's new name last: flushes the folder that holds it. A file system
// that cannot flush a folder (EINVAL) keeps its names by its own means.
bool syncFolder(const char* folder) {
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = fsync(fd) == 0 || errno == EINVAL;
    return close(fd) == 0 && synced;
}

// Writes text to the new file beside the progress file, which is made afresh (a file
// of that name left by an earlier save that stopped half-way is removed first), with
// the permission bits of the file it replaces (keptMode; -1 for a new file, made as
// kStatfileMode allows), and flushes it to the disk. Prints the report line once the
// file is open. False when anything fails.
bool writeNewFile(const char* path, const char* newPath, const char* text, std::size_t length,
                  int keptMode) {
    unlink(newPath);
    // O_EXCL: whatever else takes the name (a FIFO, a link) is never opened.
    int fd = open(newPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kStatfileMode);
    if (fd < 0) return false;
    report("write '%s'...\n", path);
    bool written = (keptMode < 0 || fchmod(fd, static_cast<mode_t>(keptMode)) == 0) &&
                   writeAll(fd, text, length) && fsync(fd) == 0;
    return close(fd) == 0 && written;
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
    int fd = openRegularFile(path);
    if (fd >= 0) {
        report("read '%s'...\n", path);
        FileBytes file;
        if (readOpenFile(fd, file)) {
            saved = parseStatText(reinterpret_cast<const char*>(file.bytes), file.size);
            std::free(file.bytes);
        }
    }
    applyProgress(saved);
}

int writeStatfile() {
    StatfilePath path, newPath;
    statfilePath(path);
    statfilePath(newPath, kNewSuffix);
    // A progress file there must be a regular file that may be written; it keeps its
    // permission bits.
    int keptMode = -1;
    struct stat old {};
    if (stat(path, &old) == 0) {
        if (!S_ISREG(old.st_mode) || access(path, W_OK) != 0) return -1;
        keptMode = static_cast<int>(old.st_mode & 07777);
    } else if (errno != ENOENT) {
        return -1;
    }
    char text[256];
    int length = std::snprintf(
        text, sizeof text,
        "# Tarvo Statistic file\n# holding last Gamefile and Map used\n\ngamefile=%.*s\n"
        "last_map=%u\n",
        static_cast<int>(strnlen(map.packPath, sizeof map.packPath)), map.packPath,
        static_cast<unsigned>(highestMap));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return -1;
    // The old text stays whole until the new one is whole on the disk: the new file then
    // takes the old one's name in one step, and the folder is flushed to keep that.
    if (!writeNewFile(path, newPath, text, static_cast<std::size_t>(length), keptMode) ||
        rename(newPath, path) != 0) {
        unlink(newPath);
        return -1;
    }
    return syncFolder(settings.GamefilePath[0] != 0 ? settings.GamefilePath : ".") ? 0 : -1;
}
