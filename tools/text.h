// Pack texts are Latin-1; terminals speak UTF-8.
#pragma once

#include <string>

// text, a Latin-1 string (null counts as empty), in UTF-8.
std::string utf8FromLatin1(const char* text);
