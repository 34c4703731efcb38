// Settings in text files: lines of the form name=value, found by searching for a
// newline, the name and "=". A key on the first line is therefore never found, and
// where a key occurs more than once the first occurrence counts.
#pragma once

#include <cstddef>

// A value inside the text it was found in; not NUL-terminated.
struct KeyValue {
    const char* text = nullptr;
    std::size_t length = 0;
};

// Finds key, given as searched ("\ngamefile="), in text of size bytes. The value runs
// from after the key to the end of its line: a newline, a carriage return, a NUL or
// the end of the text. False when the key does not occur.
bool findKeyLine(const char* text, std::size_t size, const char* key, KeyValue& value);

// As findKeyLine, but a space also ends the value: how every value is read except a
// saved pack path, which may contain spaces.
bool findKeyValue(const char* text, std::size_t size, const char* key, KeyValue& value);
