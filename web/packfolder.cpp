#include "packfolder.h"

#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "settings.h"

namespace web {
namespace {

bool endsWith(const std::string& text, const char* ending) {
    std::size_t n = std::strlen(ending);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != ending[i])
            return false;
    return true;
}

// The pack bytes of a text pack. This is where a text pack is compiled before it lands
// in the folder; the compiler is not part of this build yet.
bool compileTextPack(const std::uint8_t*, std::size_t, std::vector<std::uint8_t>&,
                     std::string& error) {
    error = "text packs (.txt) cannot be opened yet: open a .map file";
    return false;
}

int packsInFolder() {
    DIR* folder = opendir(kPluginDir);
    if (folder == nullptr) return 0;
    int count = 0;
    while (const dirent* entry = readdir(folder))
        if (std::strstr(entry->d_name, ".map") != nullptr) ++count;
    closedir(folder);
    return count;
}

bool writeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

bool storePack(const char* name, const std::uint8_t* bytes, std::size_t size,
               std::string& message) {
    std::string& error = message;
    std::string given = name != nullptr ? name : "";
    for (char c : given) {
        // The game shows names as they are, in its own 8-bit font.
        if (c < ' ' || c > '~' || c == '/') {
            error = "\"" + given + "\": give the file a name of plain letters, digits and signs";
            return false;
        }
    }
    std::vector<std::uint8_t> compiled;
    std::string stem;
    if (endsWith(given, ".map")) {
        stem = given.substr(0, given.size() - 4);
    } else if (endsWith(given, ".txt")) {
        if (!compileTextPack(bytes, size, compiled, error)) return false;
        bytes = compiled.data();
        size = compiled.size();
        stem = given.substr(0, given.size() - 4);
    } else {
        error = "\"" + given + "\" is no level pack: open a .map file";
        return false;
    }
    if (stem.empty()) {
        error = "\"" + given + "\": the name has nothing before its ending";
        return false;
    }
    if (size == 0) {
        error = "\"" + given + "\" is empty";
        return false;
    }
    // The game lists names with ".map" in them: the ending is written in small letters.
    std::string stored = stem + ".map";
    if (stored.size() > kMaxPackFileName) {
        error = "\"" + given + "\": the game shows names of up to " +
                std::to_string(kMaxPackFileName) + " characters; give the file a shorter name";
        return false;
    }
    std::string path = std::string(kPluginDir) + stored;
    if (!writeFile(path, bytes, size)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    message = stored + " is in the plug-in folder: key 2 in the menu offers it";
    int packs = packsInFolder();
    if (packs > kMaxPackFiles)
        message += " if it is among the first " + std::to_string(kMaxPackFiles) + " of the " +
                   std::to_string(packs) + " packs there";
    return true;
}

} // namespace web
