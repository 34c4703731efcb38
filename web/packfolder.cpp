/*
 * Puts packs that the player opens into the plug-in folder, compiling text packs to pack bytes
 * first, and handles the progress file tarvo.stat around a play-test. A play-test calls
 * keepProgress before chooseInProgress overwrites the file, and restoreProgress once the game has
 * returned. Both writes go through writeFile, which reports success only when the write and the
 * close both succeed.
 */
#include "packfolder.h"

#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "settings.h"
#include "textpack.h"

namespace web {
namespace {

// Only text is lowercased, so ending must be given in small letters; "LEVEL.Map" matches ".map".
bool endsWith(const std::string& text, const char* ending) {
    std::size_t n = std::strlen(ending);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != ending[i])
            return false;
    return true;
}

// The pack bytes of a text pack, compiled as tarvo-pack compiles it; false with the
// first error as a compiler gives it ("my.txt:3:5: error: ...") when it does not compile.
bool compileTextPack(const std::string& name, const std::uint8_t* bytes, std::size_t size,
                     std::vector<std::uint8_t>& compiled, std::string& error) {
    textpack::Compiled result =
        textpack::compile(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (!result.errors.empty()) {
        // Only the first error is shown, with a count of the rest: three errors give "...: error:
        // ... (and 2 more)".
        error = textpack::diagnosticLine(name, result.errors.front(), "error");
        if (result.errors.size() > 1)
            error += " (and " + std::to_string(result.errors.size() - 1) + " more)";
        return false;
    }
    compiled = std::move(result.bytes);
    return true;
}

// Counts every entry with ".map" anywhere in its name, not only at its end; a folder that does not
// open counts 0.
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
    // A write that fails only when the buffer is flushed shows up at fclose, so both results
    // count.
    return std::fclose(file) == 0 && written;
}

} // namespace

namespace {

std::string progressPath() {
    return std::string(kPluginDir) + "tarvo.stat";
}

} // namespace

KeptProgress keepProgress() {
    KeptProgress kept;
    std::FILE* file = std::fopen(progressPath().c_str(), "rb");
    // A missing file leaves existed false, which tells it apart from an empty progress file.
    if (file == nullptr) return kept;
    kept.existed = true;
    char piece[1024];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) kept.bytes.append(piece, got);
    std::fclose(file);
    return kept;
}

void restoreProgress(const KeptProgress& kept) {
    // There was no progress file before the play-test, so the one the play-test left behind is
    // removed.
    if (!kept.existed) {
        std::remove(progressPath().c_str());
        return;
    }
    writeFile(progressPath(), reinterpret_cast<const std::uint8_t*>(kept.bytes.data()),
              kept.bytes.size());
}

// Replaces the whole progress file; anything else the player had saved there is lost until
// restoreProgress puts it back.
bool chooseInProgress(const std::string& stored, int number) {
    // The lines the game writes when it saves: the pack's path and the highest map.
    std::string text = "# Tarvo Statistic file\n# holding last Gamefile and Map used\n\ngamefile=" +
                       std::string(kPluginDir) + stored + "\nlast_map=" + std::to_string(number) +
                       "\n";
    return writeFile(progressPath(), reinterpret_cast<const std::uint8_t*>(text.data()),
                     text.size());
}

bool storePack(const char* name, const std::uint8_t* bytes, std::size_t size, std::string& message,
               std::string* storedName) {
    std::string& error = message;
    // A null name becomes "", which ends in neither ".map" nor ".txt" and is refused below.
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
        if (!compileTextPack(given, bytes, size, compiled, error)) return false;
        // From here on bytes points into compiled, which lives until the function returns, after
        // the file is written.
        bytes = compiled.data();
        size = compiled.size();
        // Both endings are four characters: "Levels.TXT" gives the stem "Levels", stored as
        // "Levels.map".
        stem = given.substr(0, given.size() - 4);
    } else {
        error = "\"" + given + "\" is no level pack: open a .map file";
        return false;
    }
    // A name such as ".map" leaves nothing before the ending.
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
    // The limit counts the stored name, ending included.
    if (stored.size() > kMaxPackFileName) {
        error = "\"" + given + "\": the game shows names of up to " +
                std::to_string(kMaxPackFileName) + " characters; give the file a shorter name";
        return false;
    }
    std::string path = std::string(kPluginDir) + stored;
    if (!writeFile(path, bytes, size)) {
        // errno is read right after the failing writeFile, before any other call can change it.
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (storedName != nullptr) *storedName = stored;
    message = stored + " is in the plug-in folder: key 2 in the menu offers it";
    // Counted after the write, so the new pack is among them; the game lists only kMaxPackFiles
    // packs.
    int packs = packsInFolder();
    if (packs > kMaxPackFiles)
        message += " if it is among the first " + std::to_string(kMaxPackFiles) + " of the " +
                   std::to_string(packs) + " packs there";
    return true;
}

} // namespace web
