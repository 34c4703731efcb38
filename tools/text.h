// Pack texts are Latin-1; terminals and JSON speak UTF-8.
#pragma once

#include <string>

// text, a Latin-1 string (null counts as empty), in UTF-8.
std::string utf8FromLatin1(const char* text);

// The same for a terminal: control characters, which could move the cursor or start an
// escape sequence, are shown as '?'.
std::string terminalText(const char* text);

// The columns text (UTF-8) takes on a terminal: one a character.
std::size_t displayWidth(const std::string& text);

// text, a Latin-1 string, as a JSON string in UTF-8 with its quotes.
std::string jsonString(const char* text);
