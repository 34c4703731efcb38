// The compiler from a text pack to pack bytes.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "board/chunk.h"
#include "board/gridchars.h"
#include "board/gridcheck.h"
#include "board/readfile.h"
#include "moves.h"
#include "text.h"
#include "textpack.h"

namespace textpack {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A character as an error message names it.
std::string describe(char32_t c) {
    // Controls are named by their code alone, ASCII by itself in quotes, and any other character
    // by its UTF-8 in quotes followed by its code, as in "'é' (U+00E9)".
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return code;
    std::string utf8;
    if (c < 0x80) {
        return "'" + std::string(1, char(c)) + "'";
    } else if (c < 0x800) {
        utf8 = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        utf8 = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    } else {
        utf8 = {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)),
                char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return "'" + utf8 + "' (" + code + ")";
}

int hexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    return -1;
}

// Two hex digits at text[at], or -1.
int hexByte(const std::u32string& text, std::size_t at) {
    // Fewer than two characters left counts as no byte; "4f" gives 79.
    if (at + 2 > text.size()) return -1;
    int high = hexDigit(text[at]), low = hexDigit(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t';
}

// A word of a line and the column (from 1) where it starts.
struct Word {
    std::u32string text;
    int column;
};

// Splits on spaces and tabs from text[from]. Columns count code points of text from 1, so callers
// shift them by where text sits in its line: "  ab c" gives "ab" at column 3 and "c" at column 6.
std::vector<Word> words(const std::u32string& text, std::size_t from) {
    std::vector<Word> out;
    std::size_t at = from;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at])) ++at;
        std::size_t start = at;
        while (at < text.size() && !isBlank(text[at])) ++at;
        if (at > start) out.push_back({text.substr(start, at - start), int(start) + 1});
    }
    return out;
}

// Only for messages: every code point outside ASCII becomes '?'.
std::string ascii(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) out += c < 0x80 ? char(c) : '?';
    return out;
}

class Compiler {
  public:
    Compiled run(std::string_view text) {
        int number = 0;
        for (std::size_t at = 0; at < text.size();) {
            // Drops one '\r' at each line's end so CRLF text reads the same, and takes a byte
            // order mark off the first line only. A final newline opens no empty line, since at
            // then passes the end.
            std::size_t end = std::min(text.find('\n', at), text.size());
            std::string_view line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++number;
            if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            handleLine(line, number);
            at = end + 1;
        }
        // A map grid or hex chunk still open at the end of the text is written before the end
        // chunk.
        closeSection();
        finish();
        // Sorting is stable, so errors at the same place keep the order they were found in.
        std::stable_sort(result.errors.begin(), result.errors.end(),
                         [](const Diagnostic& a, const Diagnostic& b) {
                             return a.place.line != b.place.line ? a.place.line < b.place.line
                                                                 : a.place.column < b.place.column;
                         });
        if (!result.errors.empty()) {
            // When every error is a fault of a grid the game refuses, the bytes are kept as the
            // draft; any error leaves bytes empty.
            if (result.errors.size() == refusedGrids) result.drafted = result.bytes;
            result.bytes.clear();
        }
        return std::move(result);
    }

  private:
    // What a line without a keyword belongs to: a map's grid, nothing after its solutions, a
    // Chunk:'s hex bytes, or the hex bytes after End:.
    enum class Section { None, MapGrid, MapSolutions, Hex, EndHex };

    std::size_t refusedGrids = 0; // errors that are faults of grids the game refuses

    // The map being read.
    struct MapText {
        int number = 0;
        Bytes name;
        Place place;
        std::vector<Bytes> rows;
        // One place per cell, row for row with rows.
        std::vector<std::vector<Place>> places;
        // A fault already reported; closeMap then skips checkGrid.
        bool faulty = false;
    };

    // A chunk written in hex being read.
    struct HexChunk {
        std::uint8_t type = 0;
        Bytes payload;
        Place place;
    };

    Compiled result;
    Section section = Section::None;
    MapText mapText;
    HexChunk hexChunk;
    std::optional<std::size_t> lastMap; // index into result.maps that Solution: adds to
    bool ended = false;                 // End: was read
    bool tooLarge = false;              // the pack has passed the largest file the game reads
    // Unless End: gives its own bytes, the pack ends with the end chunk's type and these two zero
    // bytes.
    Bytes tail = {0, 0};                // after the end chunk's type byte
    // Where finish reports a pack that grows too large.
    Place endPlace{1, 1};               // of End:, or the start

    void error(Place place, std::string message) {
        result.errors.push_back({place, std::move(message)});
    }

    void afterEnd(Place place) {
        error(place, "nothing may follow End: (the game stops reading at the end chunk)");
    }

    void handleLine(std::string_view bytes, int number) {
        std::u32string line;
        // Decodes the line into code points, so error columns count characters, not bytes. A line
        // that is not UTF-8 or holds a NUL is reported once and dropped without ending the
        // section.
        for (std::size_t at = 0; at < bytes.size();) {
            char32_t c = 0;
            if (!nextCodePoint(bytes, at, c)) {
                error({number, int(line.size()) + 1}, "the text is not UTF-8 here");
                return;
            }
            if (c == 0) {
                error({number, int(line.size()) + 1}, "a NUL character");
                return;
            }
            line += c;
        }
        // A line of spaces and tabs ends the section but keeps lastMap.
        if (line.find_first_not_of(U" \t") == std::u32string::npos) { // blank
            closeSection();
            return;
        }
        // Only a ';' in the first column makes a comment.
        if (line[0] == ';') return;
        std::size_t keyEnd = 0;
        // A run of ASCII letters directly followed by ':' is a keyword wherever it stands, inside
        // a grid too. "Map :" and "1:" are not keywords.
        while (keyEnd < line.size() && ((line[keyEnd] >= 'A' && line[keyEnd] <= 'Z') ||
                                        (line[keyEnd] >= 'a' && line[keyEnd] <= 'z')))
            ++keyEnd;
        if (keyEnd > 0 && keyEnd < line.size() && line[keyEnd] == ':') {
            keyword(ascii(line.substr(0, keyEnd)), line, keyEnd + 1, number);
            return;
        }
        Place place{number, 1};
        // After End:, only lines that continue its hex bytes are read.
        if (ended && section != Section::EndHex) {
            afterEnd(place);
            return;
        }
        switch (section) {
        case Section::MapGrid: gridRow(line, number); return;
        case Section::MapSolutions: error(place, "a grid row after the map's solutions"); return;
        case Section::Hex: hexBytes(line, 0, number, hexChunk.payload); return;
        case Section::EndHex: hexBytes(line, 0, number, tail); return;
        case Section::None:
            error(place, "a line outside any section: a section starts with Title:, Author:, "
                         "Map:, Chunk: or End:");
            return;
        }
    }

    void keyword(const std::string& name, const std::u32string& line, std::size_t after,
                 int number) {
        Place place{number, 1};
        // One space after the colon belongs to it; the value is the rest of the line.
        if (after < line.size() && line[after] == ' ') ++after;
        std::u32string value = line.substr(after);
        // For "End: 01 02", after is 5, so the value starts at column 6.
        Place valuePlace{number, int(after) + 1};
        // Solution: is handled before the closeSection and lastMap reset that every other keyword
        // does, since it belongs to the map just read.
        if (name == "Solution") {
            solution(value, valuePlace);
            return;
        }
        closeSection();
        if (ended) {
            afterEnd(place);
            return;
        }
        // Any other keyword ends the last map, so a Solution: after it has no map to join.
        lastMap.reset();
        if (name == "Title" || name == "Author") {
            Bytes payload = latin1(value, valuePlace);
            payload.push_back(0);
            addChunk(name == "Title" ? kChunkName : kChunkAuthor, payload, place);
        } else if (name == "Map") {
            startMap(value, valuePlace, place);
        } else if (name == "Chunk") {
            startChunk(value, valuePlace, place);
        } else if (name == "End") {
            // Replaces the default tail with the bytes on the End: line; later lines without a
            // keyword add to it.
            tail.clear();
            // The offset turns word columns inside value into columns of the line.
            hexBytes(value, 0, number, tail, valuePlace.column - 1);
            section = Section::EndHex;
            ended = true;
            endPlace = place;
        } else {
            error(place, "unknown keyword '" + name +
                             ":' (Title:, Author:, Map:, Solution:, "
                             "Chunk: or End:)");
        }
    }

    // A name in the pack's Latin-1.
    Bytes latin1(const std::u32string& value, Place place) {
        // Characters outside Latin-1 and controls are reported at their own columns and left out;
        // every other character becomes one byte.
        Bytes out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            char32_t c = value[i];
            Place at{place.line, place.column + int(i)};
            if (c > 0xFF) {
                error(at, describe(c) + " is not in Latin-1, the character set of pack names");
            } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                error(at, "control character " + describe(c) + " in a name");
            } else {
                out.push_back(std::uint8_t(c));
            }
        }
        return out;
    }

    void startMap(const std::u32string& value, Place valuePlace, Place place) {
        mapText = MapText{};
        mapText.place = place;
        std::size_t digits = 0;
        long number = 0;
        while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') {
            // Stops adding digits at 1000, so a long number cannot overflow yet stays out of
            // range: "1234567" stops at 1234.
            if (number < 1000) number = number * 10 + long(value[digits] - '0');
            ++digits;
        }
        // The digits must end the value or be followed by a space, so "12a" is refused.
        if (digits == 0 || (digits < value.size() && value[digits] != ' ')) {
            error(valuePlace, "Map: needs a map number from 1 to 255, then the map's name");
            mapText.faulty = true;
        } else if (number < 1 || number > 255) {
            error(valuePlace, "map number " + ascii(value.substr(0, digits)) +
                                  ": maps are numbered from 1 to 255");
            mapText.faulty = true;
        }
        mapText.number = int(number);
        // The name starts after one space; "7" alone gives an empty name.
        std::size_t nameAt = digits < value.size() ? digits + 1 : digits;
        if (!mapText.faulty) {
            mapText.name =
                latin1(value.substr(nameAt), {valuePlace.line, valuePlace.column + int(nameAt)});
        }
        // A faulty Map: line still reads its grid, so the rows are checked and their faults
        // reported too.
        section = Section::MapGrid;
    }

    void startChunk(const std::u32string& value, Place valuePlace, Place place) {
        hexChunk = HexChunk{};
        hexChunk.place = place;
        std::vector<Word> list = words(value, 0);
        // The type must be a word of exactly two hex digits, so "4" and "0ab" give -1.
        int type = list.empty() || list[0].text.size() != 2 ? -1 : hexByte(list[0].text, 0);
        if (type < 0) {
            error(valuePlace, "Chunk: needs the chunk's type, two hex digits, then its bytes");
            return;
        }
        // Only End: writes the end chunk, and it also ends the pack.
        if (type == kChunkEnd) {
            error(valuePlace, "the end chunk is written End:");
            return;
        }
        hexChunk.type = std::uint8_t(type);
        // column counts from 1, so column + 1 is the index just past the two type digits.
        std::size_t after = std::size_t(list[0].column) + 1; // past the two digits
        hexBytes(value, after, valuePlace.line, hexChunk.payload, valuePlace.column - 1);
        section = Section::Hex;
        // A raw map chunk gets a MapSource so that Solution: lines can join it. addChunk sets its
        // number from the payload when the chunk is closed.
        if (type == kChunkMap) {
            MapSource source;
            source.place = place;
            source.raw = true;
            source.lastLine = place.line;
            result.maps.push_back(source);
            lastMap = result.maps.size() - 1;
        }
    }

    // Hex bytes separated by blanks, from text[from]; columns are shifted by offset.
    void hexBytes(const std::u32string& text, std::size_t from, int line, Bytes& out,
                  int offset = 0) {
        for (const Word& word : words(text, from)) {
            // Each word must be an even number of hex digits; a bad word is reported once, at its
            // column shifted by offset.
            bool ok = word.text.size() % 2 == 0;
            for (std::size_t i = 0; ok && i < word.text.size(); i += 2) {
                int b = hexByte(word.text, i);
                if (b < 0)
                    ok = false;
                else
                    out.push_back(std::uint8_t(b));
            }
            if (!ok) {
                error({line, word.column + offset},
                      "'" + ascii(word.text) + "' is no hex bytes (two hex digits a byte)");
            }
        }
        // Keeps a raw map chunk's lastLine at the last line of its hex text. The Chunk: line
        // itself is passed over, as lastMap is still reset then, and startChunk sets that line.
        if (section == Section::Hex && hexChunk.type == kChunkMap && lastMap)
            result.maps[*lastMap].lastLine = line;
    }

    // One row of a map's grid: its cells, each with its place. Spaces after the row are
    // one fault of their own, and the row is measured without them.
    void gridRow(const std::u32string& text, int number) {
        std::size_t cellsEnd = text.find_last_not_of(U" \t") + 1; // the line is not blank
        std::u32string line = text.substr(0, cellsEnd);
        if (cellsEnd < text.size()) {
            error({number, int(cellsEnd) + 1},
                  "trailing spaces after the row's last cell (a grid row ends at its last cell)");
            mapText.faulty = true;
        }
        Bytes row;
        std::vector<Place> places;
        // Columns are code-point indices from 1, so in "{41}x" the cells sit at columns 1 and 5.
        for (std::size_t i = 0; i < line.size();) {
            Place place{number, int(i) + 1};
            std::uint8_t cell = Floor;
            if (line[i] == '{') {
                std::size_t close = line.find('}', i);
                std::size_t end = close == std::u32string::npos ? line.size() : close + 1;
                // Only {XX} with its '}' three characters on is read. A bad escape skips past its
                // '}', or to the line's end, and leaves a Floor cell in its place.
                int b = close == i + 3 ? hexByte(line, i + 1) : -1;
                if (b < 0) {
                    error(place, "bad hex escape '" + ascii(line.substr(i, end - i)) +
                                     "': a cell byte is written {XX}, two hex digits");
                    mapText.faulty = true;
                } else {
                    cell = std::uint8_t(b);
                }
                i = end;
            } else {
                char32_t c = line[i];
                // Characters of 0x80 and up are refused before they would be narrowed to char.
                if (c >= 0x80 || !cellFromChar(char(c), cell)) {
                    error(place, "unknown character " + describe(c) +
                                     " in a grid row (a cell is a grid character or {XX})");
                    mapText.faulty = true;
                }
                ++i;
            }
            row.push_back(cell);
            places.push_back(place);
        }
        // Rows are measured against the first. The error points at the first extra cell, or just
        // past a short row: with a first row of 5 cells, "abc" is reported at column 4. The row is
        // kept either way.
        if (!mapText.rows.empty() && row.size() != mapText.rows[0].size()) {
            std::size_t width = mapText.rows[0].size();
            Place place{number, row.size() > width ? places[width].column : int(line.size()) + 1};
            error(place, "ragged row: " + std::to_string(row.size()) +
                             " cells, the map's first row has " + std::to_string(width));
            mapText.faulty = true;
        }
        mapText.rows.push_back(std::move(row));
        mapText.places.push_back(std::move(places));
    }

    void solution(const std::u32string& value, Place place) {
        if (ended) {
            afterEnd({place.line, 1});
            return;
        }
        closeSection();
        // MapSolutions makes later grid rows errors; without a map, lines that follow belong to no
        // section.
        section = lastMap ? Section::MapSolutions : Section::None;
        std::string moves;
        // One char per code point keeps indices in moves equal to those in value, so bad names the
        // original character and its column.
        for (char32_t c : value) moves += c < 0x80 ? char(c) : '\x7F';
        std::vector<std::uint16_t> keys;
        std::size_t bad = keysOfMoves(moves, keys);
        if (bad != std::string::npos) {
            error({place.line, place.column + int(bad)},
                  "unknown move " + describe(value[bad]) +
                      " (R L U D r g y b . z o h and digits; spaces are ignored)");
        }
        if (!lastMap) {
            error({place.line, 1}, "Solution: belongs after a map's grid");
            return;
        }
        MapSource& source = result.maps[*lastMap];
        // The solution is kept even when it has an unknown move.
        source.solutions.push_back({place, moves});
        source.lastLine = place.line;
    }

    void closeSection() {
        if (section == Section::MapGrid) closeMap();
        if (section == Section::Hex) addChunk(hexChunk.type, hexChunk.payload, hexChunk.place);
        section = Section::None; // Solution: lines after a blank line still find lastMap
    }

    void closeMap() {
        MapText& m = mapText;
        std::string which = "map " + std::to_string(m.number);
        MapSource source;
        source.number = m.number;
        source.place = m.place;
        source.lastLine = m.place.line;
        // A map without rows writes no chunk and sets no lastMap, so its Solution: lines are
        // refused.
        if (m.rows.empty()) {
            error(m.place, which + " has no grid: its rows follow the Map: line");
            return;
        }
        std::size_t width = m.rows[0].size(), height = m.rows.size();
        if (width == 0) {
            error(m.place, which + " has an empty row");
            return;
        }
        // Past 255 columns or rows, the error points at the 256th cell or row, and checkGrid is
        // skipped.
        if (width > 255) {
            error(m.places[0][255], which + " is " + std::to_string(width) +
                                        " cells wide; a grid has at most 255 columns");
            m.faulty = true;
        }
        if (height > 255) {
            error(m.places[255][0],
                  which + " has " + std::to_string(height) + " rows; a grid has at most 255");
            m.faulty = true;
        }
        // Width and height bytes, then rows top to bottom. source.cells follows the same order, so
        // a cell index from checkGrid maps back to its place: in a grid 5 wide, cell 7 is the
        // third cell of row 2.
        Bytes grid = {std::uint8_t(width), std::uint8_t(height)};
        for (std::size_t y = 0; y < height; ++y) {
            grid.insert(grid.end(), m.rows[y].begin(), m.rows[y].end());
            source.cells.insert(source.cells.end(), m.places[y].begin(), m.places[y].end());
        }
        source.lastLine = m.places.back()[0].line;
        if (!m.faulty) {
            // Each fault found here counts in refusedGrids, which run uses to decide whether to
            // keep a draft. A negative cell points at the Map: line.
            checkGrid(grid.data(), grid.size(), [&](GridFault fault, int cell) {
                Place place = cell >= 0 ? source.cells[std::size_t(cell)] : m.place;
                error(place, which + ": " + textpack::gridFaultText(fault, width * height));
                ++refusedGrids;
            });
        }
        // The map number, then a name subchunk ending in NUL, then the grid subchunk.
        Bytes payload = {std::uint8_t(m.number)};
        appendChunk(payload, kChunkName, m.name, true);
        appendChunk(payload, kChunkGrid, grid, false);
        addChunk(kChunkMap, payload, m.place);
        result.maps.push_back(std::move(source));
        lastMap = result.maps.size() - 1;
    }

    static void appendChunk(Bytes& out, std::uint8_t type, const Bytes& payload, bool text) {
        // A chunk is its type, a 16-bit big-endian length, then the payload. With text, a NUL is
        // appended and counted, so "Ab" gets length 3.
        std::size_t length = payload.size() + (text ? 1 : 0);
        out.push_back(type);
        out.push_back(std::uint8_t(length >> 8));
        out.push_back(std::uint8_t(length & 0xFF));
        out.insert(out.end(), payload.begin(), payload.end());
        if (text) out.push_back(0);
    }

    void addChunk(std::uint8_t type, const Bytes& payload, Place place) {
        // An oversized chunk is reported and left out of the bytes.
        if (payload.size() > kMaxChunkPayload) {
            error(place, "this chunk holds " + std::to_string(payload.size()) +
                             " bytes; a chunk holds at most " + std::to_string(kMaxChunkPayload));
            return;
        }
        appendChunk(result.bytes, type, payload, false);
        // Only a raw map from a Chunk: section takes its number from the first payload byte;
        // closeMap sets its own.
        if (type == kChunkMap && !payload.empty() && section == Section::Hex && lastMap)
            result.maps[*lastMap].number = payload[0];
        checkSize(place);
    }

    void checkSize(Place place) {
        // Counts the end chunk's type byte and the tail as well, so the size includes what finish
        // adds; the error is given once.
        if (tooLarge || result.bytes.size() + 1 + tail.size() <= kMaxFileSize) return;
        tooLarge = true;
        error(place, "the pack grows past " + std::to_string(kMaxFileSize) +
                         " bytes here, the most the game reads");
    }

    void finish() {
        // Appends the end chunk's type and the tail; checkSize reports only if no earlier chunk
        // has passed the limit.
        result.bytes.push_back(kChunkEnd);
        result.bytes.insert(result.bytes.end(), tail.begin(), tail.end());
        checkSize(endPlace);
    }
};

} // namespace

// NoCells falls through to the message after the switch.
std::string gridFaultText(GridFault fault, std::size_t cells) {
    switch (fault) {
    case GridFault::TooManyCells:
        return std::to_string(cells) + " cells; the game loads at most " +
               std::to_string(kMaxCells);
    case GridFault::NoTile: return "a cell of code 30 or 31, which is no tile";
    case GridFault::TooManyPlayers:
        return "a fifth player start; the game has at most " + std::to_string(kMaxPlayers) +
               " players";
    case GridFault::TooManyLaserSwitches:
        return "a fifth laser switch; the game registers at most " + std::to_string(kMaxSwitches);
    case GridFault::TooManyConveyorSwitches:
        return "a fifth conveyor switch; the game registers at most " +
               std::to_string(kMaxSwitches);
    case GridFault::TooManyTargets:
        return "a target beyond the " + std::to_string(kMaxTargets) + " that the game registers";
    case GridFault::NoPlayer: return "no player start (P, or p on a target)";
    case GridFault::Short: return "a grid chunk shorter than its cells";
    case GridFault::NoCells: break;
    }
    return "a grid without cells";
}

Compiled compile(std::string_view text) {
    // A new Compiler for each text, so no state carries over from one text to the next.
    return Compiler().run(text);
}

std::string diagnosticLine(std::string_view file, const Diagnostic& diagnostic,
                           std::string_view kind) {
    // Builds "file:line:column: kind: message", such as "pack.txt:3:5: error: a NUL character".
    return std::string(file) + ":" + std::to_string(diagnostic.place.line) + ":" +
           std::to_string(diagnostic.place.column) + ": " + std::string(kind) + ": " +
           diagnostic.message;
}

} // namespace textpack
