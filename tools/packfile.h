// Making a pack current for the tools, as the game does.
#pragma once

#include <string>

// Makes PACK current: "builtin" selects the built-in pack, anything else is read as a
// pack file (whose pack report goes to standard error). On failure writes a message to standard
// error and returns false.
bool usePack(const std::string& pack);
