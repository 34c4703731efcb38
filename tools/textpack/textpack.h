// Level packs as text: the compiler from a text pack to pack bytes and the decompiler
// back. Neither touches a file or the command line: the tool, the tests, the fuzzer and
// a web page hand in text or bytes and get bytes, text and diagnostics back.
//
// The format, one pack a file, UTF-8:
//   ; a comment                      (a line starting with ';', anywhere)
//   Title: NAME                      the pack's name chunk
//   Author: NAME                     the pack's author chunk
//   Map: N NAME                      map N (1-255) named NAME (may be empty), then its grid:
//   #####                              one line a row, one character a cell (gridchars.h);
//   #P{2B}T#                           {XX}: the cell byte XX in hex, one cell
//   #####
//   Solution: MOVES                  after a grid, any number: a move string
//   Chunk: TT XX XX ...              a chunk kept as it is: type TT, payload in hex bytes,
//     XX XX ...                        on the following lines too
//   End: XX ...                      the bytes after the end chunk's type byte, when they
//                                      are not the usual 00 00
// Blank lines end a section; every other line starts one or continues it. Chunks follow
// each other in the pack in the order of their sections, and the end chunk closes it.
// Names are Latin-1 in the pack; in the text their characters are written in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/gridcheck.h"

namespace textpack {

// A place in the text: line and column (in characters) from 1.
struct Place {
    int line = 0;
    int column = 0;
};

struct Diagnostic {
    Place place;
    std::string message;
};

struct Solution {
    Place place; // of the moves, after "Solution: "
    std::string moves;
};

// A map chunk as the text gave it.
struct MapSource {
    int number = -1;          // the map-number byte, -1 when the chunk has none
    Place place;              // of the Map: or Chunk: line
    bool raw = false;         // written as Chunk: 55
    std::vector<Place> cells; // the place of every cell (none for a raw map)
    std::vector<Solution> solutions;
    int lastLine = 0; // the map's last line: its last row or solution
};

struct Compiled {
    std::vector<std::uint8_t> bytes; // the pack; empty when there are errors
    std::vector<Diagnostic> errors;  // in the order of their places
    std::vector<MapSource> maps;     // every map chunk, in pack order
    // The pack as the text writes it when its only errors are grids that the game refuses
    // (a map still being drawn: no player yet, a fifth target ...), for an editor to open;
    // empty otherwise. Never for the game.
    std::vector<std::uint8_t> drafted;
};

// Compiles a text pack. Every problem found is an error; a map that the game would refuse
// to load is one too, unless it is a raw chunk.
Compiled compile(std::string_view text);

// A diagnostic as a compiler gives it: "FILE:LINE:COL: KIND: MESSAGE".
std::string diagnosticLine(std::string_view file, const Diagnostic& diagnostic,
                           std::string_view kind);

// Why the game refuses a grid of cells cells: "651 cells; the game loads at most 600",
// "a fifth player start; ...".
std::string gridFaultText(GridFault fault, std::size_t cells);

// The text of pack bytes that the game's reader accepts (chunks within the bytes, closed
// by an end chunk). Maps, names and the author in the readable form where it gives back
// the same bytes, everything else as raw chunks, so compile gives the bytes back exactly.
// False, with text empty, for bytes that are no such pack.
bool decompile(const std::uint8_t* bytes, std::size_t size, std::string& text);

// The sections of a text as decompile writes them, for a front end that keeps a pack as
// names and grids (the web page's editor) and writes its text the same way. Names are
// UTF-8 text; each section ends with a newline.
// "Title: NAME", "Author: NAME" (keyword with its colon), no blank after it when empty.
std::string nameLine(const char* keyword, std::string_view name);
// "Map: N NAME" and the grid's rows: the character of each cell byte, or {XX}. Written
// whether or not the game loads the grid, so that compile names what is wrong with it.
std::string mapText(int number, std::string_view name, int width, int height,
                    const std::uint8_t* cells);
// "Chunk: TT" and the payload in hex: a chunk kept byte for byte.
std::string rawSection(std::uint8_t type, const std::uint8_t* payload, std::size_t length);
// "Solution: MOVES", the line that follows a map's grid.
std::string solutionLine(std::string_view moves);
// The sections one after another, set apart by blank lines, title and author together.
std::string joinSections(const std::vector<std::string>& sections);

// text with "Solution: MOVES" added after the last line of the first map numbered
// number (its grid or its last solution). False, with text unchanged, when the text does
// not compile, has no such map, or moves holds a character that is no move.
bool addSolution(std::string& text, int number, std::string_view moves);

} // namespace textpack
