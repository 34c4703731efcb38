// Making a pack current for the tools, as the game does, and saying why a pack or one
// of its maps cannot be used.
#pragma once

#include <string>

#include "board/loader.h"
#include "board/pack.h"
#include "check.h"

// Makes PACK current: "builtin" selects the built-in pack, anything else is read as a
// pack file, as the game reads it (the tools print none of the game's report lines). On
// failure writes a message saying why to standard error and returns false: for bytes
// that are no pack, "PACK: not a level pack: why".
bool usePack(const std::string& pack);

// Why a file was not read, in words ("a FIFO, not a regular file: not read", ...).
std::string readFailureText(const ReadFailure& failure);

// Why a pack file was refused, in words ("empty file", "too large: 40000 bytes ...").
std::string packProblemText(const PackProblem& problem);

// The map numbers of the current pack, as ranges in the order of the pack: "1-5, 9";
// "none" for a pack without maps.
std::string mapNumbers();

// For a map of the current pack that did not load: writes to standard error why (no
// such map, naming the pack's map numbers, or what refuses it) and returns 1.
int mapFailure(const std::string& pack, long number);
