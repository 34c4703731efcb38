/*
 * Locates a key by plain substring search and measures its value up to the first stop character;
 * findKeyValue narrows the span that findKeyLine returns.
 */
#include "files/keyvalue.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t lengthUntil(const char* text, std::size_t size, const char* stops) {
    // The NUL at the end of stops is a stop as well.
    const char* end = std::find_if(text, text + size, [stops](char c) {
        // Searching strlen + 1 bytes makes the NUL of stops match as well.
        return std::memchr(stops, c, std::strlen(stops) + 1) != nullptr;
    });
    return static_cast<std::size_t>(end - text);
}

} // namespace

bool findKeyLine(const char* text, std::size_t size, const char* key, KeyValue& value) {
    std::size_t keyLength = std::strlen(key);
    const char* end = text + size;
    const char* found = std::search(text, end, key, key + keyLength);
    if (found == end) return false;
    value.text = found + keyLength;
    value.length = lengthUntil(value.text, static_cast<std::size_t>(end - value.text), "\n\r");
    return true;
}

bool findKeyValue(const char* text, std::size_t size, const char* key, KeyValue& value) {
    if (!findKeyLine(text, size, key, value)) return false;
    // Example: for abc def followed by a carriage return, the line value has length 7 and the
    // space cuts it to 3.
    value.length = lengthUntil(value.text, value.length, " ");
    return true;
}
