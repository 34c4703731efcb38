/*
 * Looks up remote keys by keyboard key name and turns kKeyboard into rows for the help text,
 * folding the ten digit entries into one row.
 */
#include "keyboard.h"

#include <cctype>

namespace box {
namespace {

bool isArrow(std::uint16_t code) {
    return code == KeyRight || code == KeyLeft || code == KeyUp || code == KeyDown;
}

bool sameName(const char* a, const char* b) {
    // Compares without regard to letter case; the unsigned char casts keep tolower defined for
    // bytes above 127, and the strings are equal only when both end together, so "R" never matches
    // "Right".
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

} // namespace

std::uint16_t remoteKeyNamed(const char* name) {
    if (name == nullptr) return KeyNone;
    for (const KeyboardKey& k : kKeyboard)
        for (const char* key : k.keys)
            if (key != nullptr && sameName(key, name)) return k.code;
    return KeyNone;
}

std::vector<KeyboardRow> keyboardRows() {
    std::vector<KeyboardRow> rows;
    bool digitsDone = false;
    for (const KeyboardKey& k : kKeyboard) {
        // Codes 0 to 9 are the digits: only the first of them adds the shared row, and the rest
        // are skipped.
        if (k.code <= 9) {
            if (digitsDone) continue;
            digitsDone = true;
            rows.push_back({"0 ... 9", "0 ... 9, also on the keypad"});
            continue;
        }
        KeyboardRow row{k.remote, ""};
        for (const char* key : k.keys) {
            if (key == nullptr) continue;
            if (!row.keys.empty()) row.keys += " or ";
            row.keys += key;
            if (isArrow(k.code)) row.keys += " arrow";
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace box
