// Pack texts are Latin-1; terminals, JSON and text packs speak UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// text, a Latin-1 string (null counts as empty), in UTF-8.
std::string utf8FromLatin1(const char* text);
// The same for length Latin-1 bytes, NULs included.
std::string utf8FromLatin1(const unsigned char* text, std::size_t length);

// text, a Latin-1 string, for a terminal: in UTF-8, with control characters, which could
// move the cursor or start an escape sequence, shown as '?'.
std::string terminalText(const char* text);

// The columns text (UTF-8) takes on a terminal: one a character.
std::size_t displayWidth(const std::string& text);

// text, a Latin-1 string, as a JSON string in UTF-8 with its quotes.
std::string jsonString(const char* text);

// Decodes the UTF-8 character at text[at] into code and moves at past it. False, with at
// moved by one byte, when the bytes there are no well-formed UTF-8 (an overlong form, a
// surrogate, a stray or missing continuation byte).
bool nextCodePoint(std::string_view text, std::size_t& at, char32_t& code);
