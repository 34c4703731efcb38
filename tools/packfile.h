// Making a pack current for the tools, as the game does.
#pragma once

#include <string>

// Makes PACK current: "builtin" selects the built-in pack, anything else is read as a
// pack file (which prints the pack report). On failure writes a message to standard
// error and returns false.
bool usePack(const std::string& pack);
