// tarvo-pack compile and decompile: text packs to pack bytes and back.
#include <cstdio>

#include "commands.h"
#include "options.h"
#include "outfile.h"
#include "packinput.h"
#include "textpack.h"

// Help for compile; the 600 cells, 4 players and 50 targets limits it names are enforced by
// textpack::compile, not here.
const char* const kCompileHelp =
    "usage: tarvo-pack compile FILE.txt -o PACK.map\n"
    "\n"
    "Compiles a text pack into the game's pack bytes. Every problem is reported as\n"
    "FILE:LINE:COL: error: ..., and then nothing is written (exit status 1); PACK.map\n"
    "appears whole or not at all. A map that the game would refuse to load (over 600\n"
    "cells, more than 4 players, switches of a kind or 50 targets, cell codes 30 and 31,\n"
    "no player start) is an error, unless it is written as a raw Chunk:.\n"
    "\n"
    "The text format, one pack a file, UTF-8:\n"
    "  ; comment                a line starting with ';'\n"
    "  Title: NAME              the pack's name\n"
    "  Author: NAME             its author\n"
    "  Map: N NAME              map N (1-255) and its name, then its grid: a line a row,\n"
    "                           every row as long, a character a cell:\n"
    "    . hole  - floor  _ filled hole  E open exit  x closed exit  D diamond\n"
    "    r g y b keys  Q R / G H / J K / B V doors (red, green, yellow, blue)\n"
    "    f crumbling floor  k cracked floor  8 2 4 6 conveyors up down left right\n"
    "    L laser switch  S conveyor switch  T target  = ledge  Z laser emitter  # wall\n"
    "    o box  O box on a hole  * box on a target  P player start  p start on a target\n"
    "    {XX} any cell byte in hex, one cell\n"
    "  Solution: MOVES          after a grid, any number: moves as sim --moves takes them\n"
    "  Chunk: TT XX XX ...      a chunk kept as it is: type and payload in hex bytes,\n"
    "                           which may go on over the following lines\n"
    "  End: XX ...              bytes after the end chunk's type, when not 00 00\n"
    "Blank lines end a section. Names are Latin-1 in the pack.\n";

const char* const kDecompileHelp =
    "usage: tarvo-pack decompile PACK [-o FILE.txt]\n"
    "\n"
    "Writes PACK as a text pack (to standard output without -o): maps as grids, names\n"
    "and author as text, and whatever else the pack holds as raw Chunk: sections, so\n"
    "that 'tarvo-pack compile' gives back the same bytes. PACK is a pack file, the word\n"
    "builtin, or a text pack (FILE.txt), which comes back in the form decompile writes.\n";

// Writes bytes to path whole, or says why not.
static int writeResult(const std::string& path, const void* bytes, std::size_t size) {
    // writeWholeFile reports why in error; the message names the path and that reason.
    std::string error;
    if (!writeWholeFile(path, bytes, size, error))
        return fail("%s: cannot be written (%s)", path.c_str(), error.c_str());
    return 0;
}

int runCompile(const Args& args) {
    ParsedArgs parsed;
    // -o takes a value and at most one positional source is accepted.
    if (!parseArgs("compile", args, {{"-o", "a file name"}}, 1, parsed)) return 1;
    // value gives an empty string for a missing -o, so an -o with an empty name is refused the
    // same way.
    if (parsed.positional.empty() || parsed.value("-o").empty())
        return fail("compile needs FILE.txt and -o PACK.map (see 'tarvo-pack compile --help')");
    const std::string& source = parsed.positional[0];
    std::string text;
    if (!readTextFile(source, text)) return 1;
    textpack::Compiled pack = textpack::compile(text);
    // Any compile error stops before writing, so no output file is created or touched.
    if (!pack.errors.empty()) {
        printTextErrors(source, text, pack.errors);
        return 1;
    }
    return writeResult(parsed.value("-o"), pack.bytes.data(), pack.bytes.size());
}

int runDecompile(const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs("decompile", args, {{"-o", "a file name"}}, 1, parsed)) return 1;
    if (parsed.positional.empty())
        return fail("decompile needs PACK (see 'tarvo-pack decompile --help')");
    PackInput input;
    if (!readPackInput(parsed.positional[0], input)) return 1;
    std::string text;
    if (!textpack::decompile(input.bytes.data(), input.bytes.size(), text))
        return fail("%s: not a pack the game reads", input.name.c_str());
    // Without -o the text goes to standard output. The flush result is checked so that a failed
    // write, such as to a closed pipe, gives an error status instead of 0.
    if (!parsed.has("-o")) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : fail("standard output: write failed");
    }
    return writeResult(parsed.value("-o"), text.data(), text.size());
}
