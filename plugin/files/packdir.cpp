/*
 * Builds pack file paths under GamefilePath, lists that directory's .map files behind the built-in
 * pack at index 0, and makes a listed pack current by index. When the file cannot be used it falls
 * back to the built-in pack, then rescans and starts at map 1.
 */
#include "files/packdir.h"

#include <dirent.h>

#include <cstring>

#include "board/mapstate.h"
#include "files/progress.h"
#include "host/settings.h"

bool packFilePath(PackFilePath& path, const char* name) {
    std::size_t folder = strnlen(settings.GamefilePath, sizeof settings.GamefilePath);
    std::size_t length = std::strlen(name);
    // The directory, the name and the NUL must all fit; on refusal path becomes an empty string.
    if (folder + length >= sizeof path) {
        path[0] = '\0';
        return false;
    }
    std::memcpy(path, settings.GamefilePath, folder);
    std::memcpy(path + folder, name, length + 1);
    return true;
}

namespace {

// Whether a directory entry can be offered: ".map" in its name, and the name short
// enough for a list entry and, after the directory, for a pack file's path.
bool offered(const char* name) {
    PackFilePath path;
    // .map may stand anywhere in the name, so a.map.bak is offered too.
    return std::strstr(name, ".map") != nullptr && std::strlen(name) <= kMaxPackFileName &&
           packFilePath(path, name);
}

} // namespace

void listPacks(PackList& list) {
    static_assert(sizeof kBuiltinPackPath <= sizeof list.names[0]);
    std::memcpy(list.names[0], kBuiltinPackPath, sizeof kBuiltinPackPath);
    list.count = 1;
    DIR* directory = opendir(settings.GamefilePath);
    if (directory == nullptr) return;
    // Entries come in readdir order, unsorted, and stop after kMaxPackFiles files.
    while (list.count < 1 + kMaxPackFiles) {
        const dirent* entry = readdir(directory);
        if (entry == nullptr) break;
        if (!offered(entry->d_name)) continue;
        std::memcpy(list.names[list.count], entry->d_name, std::strlen(entry->d_name) + 1);
        ++list.count;
    }
    closedir(directory);
}

bool switchPack(const PackList& list, int j) {
    bool usable = true;
    if (j == 0) {
        selectBuiltinPack();
    } else {
        PackFilePath path;
        usable = packFilePath(path, list.names[j]) && readGamefile(path) == 0;
        // readGamefile changes nothing on failure, so the built-in pack is selected explicitly.
        if (!usable) selectBuiltinPack();
    }
    getGamefile_Info();
    startPackAt(1);
    return usable;
}
