#include "files/config.h"

#include <cstdlib>
#include <cstring>

#include "board/readfile.h"
#include "files/keyvalue.h"
#include "host/settings.h"

namespace {

static_assert(sizeof kDefaultGamefilePath <= sizeof settings.GamefilePath);

void setDefaultGamefilePath() {
    std::memcpy(settings.GamefilePath, kDefaultGamefilePath, sizeof kDefaultGamefilePath);
}

// Sets GamefilePath to the directory value with its "/". A value that does not fit
// leaves GamefilePath as it is: cutting it would name another directory.
void setGamefilePath(const KeyValue& value) {
    bool slash = value.length > 0 && value.text[value.length - 1] == '/';
    std::size_t length = value.length + (slash ? 0 : 1);
    if (length >= sizeof settings.GamefilePath) return;
    std::memcpy(settings.GamefilePath, value.text, value.length);
    settings.GamefilePath[length - 1] = '/';
    settings.GamefilePath[length] = 0;
}

// The character right after a key's "=": a NUL at the end of the text.
char firstCharacter(const char* text, std::size_t size, const KeyValue& value) {
    std::size_t at = static_cast<std::size_t>(value.text - text);
    return at < size ? text[at] : 0;
}

} // namespace

void parseConfigText(const char* text, std::size_t size) {
    setDefaultGamefilePath();
    settings.backgroundIndex = 1;
    settings.enableAllMaps = 0;

    KeyValue value;
    if (findKeyValue(text, size, "\nenable_all_maps=", value)) {
        settings.enableAllMaps = static_cast<std::uint8_t>(firstCharacter(text, size, value) - '0');
    }
    if (findKeyValue(text, size, "\nbackground_tv=", value)) {
        if (firstCharacter(text, size, value) == '1') settings.backgroundIndex = 0;
    }
    if (findKeyValue(text, size, "\ngamefile_path=", value)) {
        setGamefilePath(value);
    }
}

void readConfigfileAt(const char* path) {
    FileBytes file;
    if (!readWholeFile(path, file)) {
        if (settings.GamefilePath[0] == 0) setDefaultGamefilePath();
        return;
    }
    parseConfigText(reinterpret_cast<const char*>(file.bytes), file.size);
    std::free(file.bytes);
}

void readConfigfile() {
    readConfigfileAt(kConfigFile);
}
