// What a level designer should look at in a pack, map by map and cell by cell: the
// diagnostics of 'tarvo-pack check', as a list that the tool prints and the level
// editor shows beside the text. Needs the game's core, the text-pack compiler, the
// solver's map analysis and the host's built-in font (to measure the playing screen's
// texts); no files and no printing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/loader.h"
#include "board/mapstate.h"
#include "textpack.h"

namespace check {

enum class Severity { Error, Warning };

struct Diagnostic {
    Severity severity = Severity::Warning;
    // Where the text writes it, from 1: the cell, the map's Map: line or the Solution:
    // line. 0 for a pack without text (pack bytes) and for the pack as a whole.
    int line = 0;
    int column = 0;
    int map = -1;  // the map's number, -1 for the pack as a whole
    int cell = -1; // row * width + column of the map's board, -1 for the map as a whole
    // What it is about and why: "map 5 cell (5, 1): no player can reach this diamond",
    // "no map 2: choosing it on the level screen ends the game".
    std::string message;
};

// Hands a warning about a cell (-1: the map as a whole) to the check.
using Warn = std::function<void(int cell, std::string message)>;

struct Report {
    // False when the text does not compile: diagnostics then holds the compiler's
    // errors alone, and no map was checked.
    bool compiled = true;
    std::size_t maps = 0; // map chunks checked
    std::vector<Diagnostic> diagnostics;

    int count(Severity severity) const;
};

// Checks a text pack: compiles it and, when it compiles, checks every map chunk. The
// diagnostics come map by map in the order of the pack, then those of the pack as a
// whole. A warning never makes an error; an error is a text that does not compile or a
// map that the game refuses.
Report checkText(std::string_view text);
// The same for a text that textpack::compile has compiled.
Report checkCompiled(const textpack::Compiled& compiled);

// Checks pack bytes that the game's reader accepts (board/chunk.h), which have no places.
Report checkBytes(const std::uint8_t* bytes, std::size_t size);

// The map chunks of pack bytes in pack order, by their numbers alone (-1 for a chunk
// without one), as textpack::compile lists a text's maps.
std::vector<textpack::MapSource> mapChunks(const std::uint8_t* bytes, std::size_t size);

} // namespace check

// Why a map does not load, in words: the first reason of gridcheck.h with the cell that
// causes it, as (column, row) from 0 ("cell (4, 0): a fifth player start; ...").
std::string mapProblemText(const MapProblem& problem);
