// The decompiler from pack bytes to a text pack, and adding solutions to a text.
#include <cstdio>

#include "board/chunk.h"
#include "board/gridchars.h"
#include "board/gridcheck.h"
#include "moves.h"
#include "text.h"
#include "textpack.h"

namespace textpack {
namespace {

// Bytes written in hex on lines of their own, sixteen a line.
std::string hexLines(const std::uint8_t* bytes, std::size_t length) {
    std::string out;
    char hex[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        out += hex;
        // A newline follows every sixteenth byte and the last one, so 17 bytes make one full line
        // and one line holding a single byte; zero bytes give an empty string.
        out += i + 1 == length || i % 16 == 15 ? '\n' : ' ';
    }
    return out;
}

// Whether a chunk is a text that a name line gives back exactly: printable Latin-1
// characters, then the NUL, and nothing after it.
bool isNameText(const Chunk& chunk) {
    // The chunk must end in the NUL, which also rules out an empty chunk, so nameOf can drop one
    // byte without underflow.
    if (chunk.length == 0 || chunk.payload[chunk.length - 1] != 0) return false;
    for (std::size_t i = 0; i + 1 < chunk.length; ++i) {
        std::uint8_t c = chunk.payload[i];
        // Rejects control characters, an embedded NUL, DEL and 0x80-0x9F; bytes 0xA0-0xFF pass as
        // Latin-1.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    }
    return true;
}

// Drops the trailing NUL; the caller has checked it with isNameText first.
std::string nameOf(const Chunk& chunk) {
    return utf8FromLatin1(chunk.payload, chunk.length - 1);
}

// A map chunk in the readable form, or "" when only the raw form gives it back: its
// number (1-255), one name chunk and one grid chunk filling the payload, a grid that the
// game loads.
std::string mapSection(const Chunk& map) {
    // Map number 0, or an empty payload, cannot be written as "Map: n", so the chunk stays raw.
    if (map.length < 1 || map.payload[0] == 0) return "";
    // The name and grid are read as chunks inside the payload, past its number byte, with offsets
    // counted from there.
    const std::uint8_t* sub = map.payload + 1;
    std::size_t size = map.length - 1;
    Chunk name{}, grid{};
    if (!chunkAt(sub, size, 0, name) || name.type != kChunkName || !isNameText(name)) return "";
    // Requiring grid.next to equal size means no byte follows the grid, which the readable form
    // could not hold.
    if (!chunkAt(sub, size, name.next, grid) || grid.type != kChunkGrid || grid.next != size)
        return "";
    if (!gridFitsRecord(grid.payload, grid.length)) return "";
    int width = grid.payload[0], height = grid.payload[1];
    // The grid is its width and height bytes plus one cell per square: width 3 and height 2 need
    // length 8.
    if (grid.length != 2 + std::size_t(width) * height) return "";
    return mapText(map.payload[0], nameOf(name), width, height, grid.payload + 2);
}

} // namespace

std::string nameLine(const char* keyword, std::string_view name) {
    // An empty name gives the keyword alone, with no trailing space.
    return std::string(keyword) + (name.empty() ? "" : " " + std::string(name)) + "\n";
}

std::string mapText(int number, std::string_view name, int width, int height,
                    const std::uint8_t* cells) {
    std::string out = nameLine(("Map: " + std::to_string(number)).c_str(), name);
    char escape[8];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t cell = cells[y * width + x];
            if (char c = charFromCell(cell)) {
                out += c;
            } else {
                // A cell with no character is written as a hex escape, so cell 0x1F becomes
                // "{1F}".
                std::snprintf(escape, sizeof escape, "{%02X}", cell);
                out += escape;
            }
        }
        out += '\n';
    }
    return out;
}

std::string rawSection(std::uint8_t type, const std::uint8_t* payload, std::size_t length) {
    char line[16];
    std::snprintf(line, sizeof line, "Chunk: %02X\n", type);
    return line + hexLines(payload, length);
}

std::string solutionLine(std::string_view moves) {
    return "Solution: " + std::string(moves) + "\n";
}

std::string joinSections(const std::vector<std::string>& sections) {
    std::string text;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Title and author stay together; every other section is set apart by a blank line.
        bool nameLines =
            sections[i].rfind("Title:", 0) == 0 || sections[i].rfind("Author:", 0) == 0;
        bool previousName = i > 0 && (sections[i - 1].rfind("Title:", 0) == 0 ||
                                      sections[i - 1].rfind("Author:", 0) == 0);
        if (i > 0 && !(nameLines && previousName)) text += '\n';
        text += sections[i];
    }
    return text;
}

bool decompile(const std::uint8_t* bytes, std::size_t size, std::string& text) {
    text.clear();
    // A pack that fails the check returns false and leaves text empty.
    if (!packIsWellFormed(bytes, size)) return false;
    std::vector<std::string> sections;
    Chunk chunk{};
    for (std::size_t at = 0; chunkAt(bytes, size, at, chunk); at = chunk.next) {
        std::string section;
        if (chunk.type == kChunkEnd) {
            // tail counts the bytes after the one at "at"; exactly two zero bytes are the usual
            // ending and add no section.
            std::size_t tail = size - at - 1;
            bool usual = tail == 2 && chunk.payload[0] == 0 && chunk.payload[1] == 0;
            if (!usual) section = tail == 0 ? "End:\n" : "End: " + hexLines(chunk.payload, tail);
            if (!section.empty()) sections.push_back(section);
            break;
        }
        if ((chunk.type == kChunkName || chunk.type == kChunkAuthor) && isNameText(chunk))
            section = nameLine(chunk.type == kChunkName ? "Title:" : "Author:", nameOf(chunk));
        else if (chunk.type == kChunkMap)
            section = mapSection(chunk);
        // Names that fail isNameText, maps that mapSection refuses and any other type all fall
        // back to hex.
        if (section.empty()) section = rawSection(chunk.type, chunk.payload, chunk.length);
        sections.push_back(section);
    }
    text = joinSections(sections);
    return true;
}

bool addSolution(std::string& text, int number, std::string_view moves) {
    std::vector<std::uint16_t> keys;
    // The moves are checked before the text is compiled, and text is left untouched on every false
    // return.
    if (keysOfMoves(moves, keys) != std::string_view::npos) return false;
    Compiled compiled = compile(text);
    if (!compiled.errors.empty()) return false;
    for (const MapSource& map : compiled.maps) {
        if (map.number != number) continue;
        std::size_t at = 0;
        // This skips map.lastLine lines, so "at" lands at the start of the line after the map;
        // lastLine 3 stops just past the third newline.
        for (int line = 0; line < map.lastLine && at != std::string::npos; ++line) {
            at = text.find('\n', at);
            if (at != std::string::npos) ++at;
        }
        std::string line = solutionLine(moves);
        if (at == std::string::npos) {
            // When the text runs out first, the solution is appended after a newline.
            text += "\n" + line;
        } else {
            text.insert(at, line);
        }
        return true;
    }
    // No map has that number.
    return false;
}

} // namespace textpack
