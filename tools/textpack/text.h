// Pack texts are Latin-1; terminals and text packs speak UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// text, a Latin-1 string (null counts as empty), in UTF-8.
std::string utf8FromLatin1(const char* text);
// The same for length Latin-1 bytes, NULs included.
std::string utf8FromLatin1(const unsigned char* text, std::size_t length);

// Decodes the UTF-8 character at text[at] into code and moves at past it. False, with at
// moved by one byte, when the bytes there are no well-formed UTF-8 (an overlong form, a
// surrogate, a stray or missing continuation byte).
bool nextCodePoint(std::string_view text, std::size_t& at, char32_t& code);
