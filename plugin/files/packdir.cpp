#include "files/packdir.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>

#include "board/mapstate.h"
#include "files/progress.h"
#include "host/settings.h"

namespace {

// Whether a directory entry can be offered: ".map" in its name, and the name short
// enough for a list entry and, after the directory, for packPath.
bool offered(const char* name, std::size_t directoryLength) {
    std::size_t length = std::strlen(name);
    return std::strstr(name, ".map") != nullptr && length <= kMaxPackFileName &&
           directoryLength + length <= kMaxPackPath;
}

} // namespace

void listPacks(PackList& list) {
    static_assert(sizeof kBuiltinPackPath <= sizeof list.names[0]);
    std::memcpy(list.names[0], kBuiltinPackPath, sizeof kBuiltinPackPath);
    list.count = 1;
    DIR* directory = opendir(settings.GamefilePath);
    if (directory == nullptr) return;
    std::size_t directoryLength = strnlen(settings.GamefilePath, sizeof settings.GamefilePath);
    while (list.count < 1 + kMaxPackFiles) {
        const dirent* entry = readdir(directory);
        if (entry == nullptr) break;
        if (!offered(entry->d_name, directoryLength)) continue;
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
        char path[kMaxPackPath + 1];
        std::snprintf(path, sizeof path, "%s%s", settings.GamefilePath, list.names[j]);
        usable = readGamefile(path) == 0;
        if (!usable) selectBuiltinPack();
    }
    getGamefile_Info();
    startPackAt(1);
    return usable;
}
