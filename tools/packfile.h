// Making a pack current for the tools, as the game does, and saying why a pack or one
// of its maps cannot be used.
#pragma once

#include <string>

#include "board/loader.h"
#include "board/pack.h"

// Makes PACK current: "builtin" selects the built-in pack, anything else is read as a
// pack file (whose report lines go where the game's reports go: standard error in the
// tools). On failure writes a message saying why to standard error and returns false.
bool usePack(const std::string& pack);

// Why a file was not read, in words ("a FIFO, not a regular file: not read", ...).
std::string readFailureText(const ReadFailure& failure);

// Why a pack file was refused, in words ("empty file", "too large: 40000 bytes ...").
std::string packProblemText(const PackProblem& problem);

// Why a map does not load, in words: the first reason of gridcheck.h with the cell that
// causes it, as (column, row) from 0 ("cell (4, 0): a fifth player start; ...").
std::string mapProblemText(const MapProblem& problem);

// The map numbers of the current pack, as ranges in the order of the pack: "1-5, 9";
// "none" for a pack without maps.
std::string mapNumbers();

// For a map of the current pack that did not load: writes to standard error why (no
// such map, naming the pack's map numbers, or what refuses it) and returns 1.
int mapFailure(const std::string& pack, long number);
