// Making a pack current for the tools, as the game does, and saying why a pack or one
// of its maps cannot be used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/loader.h"
#include "board/pack.h"
#include "check.h"

// Reads PACK into bytes: "builtin" gives the built-in pack, anything else is read as a
// pack file, as the game reads it. On failure writes a message saying why to standard
// error and returns false: for bytes that are no pack, "PACK: not a level pack: why".
bool readPack(const std::string& pack, std::vector<std::uint8_t>& bytes);

// Why a file was not read, in words ("a FIFO, not a regular file: not read", ...).
std::string readFailureText(const ReadFailure& failure);

// Why a pack file was refused, in words ("empty file", "too large: 40000 bytes ...").
std::string packProblemText(const PackProblem& problem);

// The map numbers of bytes, as ranges in the order of the pack: "1-5, 9"; "none" for a
// pack without maps.
std::string mapNumbers(PackView bytes);

// For a map of the pack named pack, whose bytes those are, that did not load: writes to
// standard error why (no such map, naming the pack's map numbers, or what refuses it)
// and returns 1.
int mapFailure(const std::string& pack, PackView bytes, long number);
