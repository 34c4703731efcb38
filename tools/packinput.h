// The pack a command works on: a text pack, the built-in pack or a pack file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/mapstate.h"
#include "textpack.h"

struct PackInput {
    std::string name;                      // as given on the command line
    bool text = false;                     // a text pack (a name ending in .txt)
    std::vector<std::uint8_t> bytes;       // the pack's bytes
    std::vector<textpack::MapSource> maps; // of a text pack: where each map chunk is written
};

// Whether a name on the command line is a text pack: it ends in ".txt".
bool isTextPack(const std::string& name);

// Reads a text file whole; false, with a message on standard error, when it cannot (a
// folder, FIFO or device is refused unread, as the game refuses it).
bool readTextFile(const std::string& path, std::string& text);

// Writes the errors of a text pack that does not compile to standard error, as
// FILE:LINE:COL: error: ..., and says so when the text is the bytes of a pack.
void printTextErrors(const std::string& name, const std::string& text,
                     const std::vector<textpack::Diagnostic>& errors);

// Reads the pack named name: a text pack (a name ending in .txt) is compiled (its errors
// go to standard error as FILE:LINE:COL: error: ...), "builtin" or a pack file is read as
// the game reads it (readPack). False, with a message on standard error, when there is no
// usable pack.
bool readPackInput(const std::string& name, PackInput& input);

// A board record of input with the pack's fields (map and bonus counts, name, author) as
// the game's scan of a pack sets them, and no map loaded yet.
MapState packRecord(const PackInput& input);

// The map chunks of input in pack order: for a text pack as the text writes them (with
// their places and solutions), for a pack file by their numbers alone.
std::vector<textpack::MapSource> mapsOf(const PackInput& input);
