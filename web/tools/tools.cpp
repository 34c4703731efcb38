// The level designer's tools in the web page: the text-pack compiler and decompiler, the
// checks, the solver and the cell pictures, built from the same code as tarvo-pack into a
// WebAssembly module of their own (no Asyncify: every call runs to its end). The page's
// editor calls them on its main thread; the solver and the generator run in a Web Worker.
//
// Texts go in as UTF-8 and come back as UTF-8 or JSON; a result lives in the module until
// the next call of the same kind.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "board/chunk.h"
#include "board/gridchars.h"
#include "board/gridcheck.h"
#include "board/loader.h"
#include "board/pack.h"
#include "check.h"
#include "generate.h"
#include "host/keys.h"
#include "host/settings.h"
#include "moves.h"
#include "replay.h"
#include "rules/start.h"
#include "screen/cellcache.h"
#include "screen/palette.h"
#include "solver/solver.h"
#include "text.h"
#include "textpack.h"

namespace {

// What the palette calls each character of the board text format.
struct KindName {
    char ch;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {'-', "floor"},
    {'#', "wall"},
    {'P', "player"},
    {'o', "box"},
    {'T', "target"},
    {'*', "box on a target"},
    {'p', "player on a target"},
    {'x', "closed exit"},
    {'E', "open exit"},
    {'D', "diamond"},
    {'.', "hole"},
    {'O', "box in a hole"},
    {'_', "filled hole"},
    {'f', "crumbling floor"},
    {'k', "cracked floor"},
    {'=', "ledge"},
    {'8', "conveyor up"},
    {'2', "conveyor down"},
    {'4', "conveyor left"},
    {'6', "conveyor right"},
    {'S', "conveyor switch"},
    {'Z', "laser emitter"},
    {'L', "laser switch"},
    {'r', "red key"},
    {'Q', "red door, bars across"},
    {'R', "red door, bars down"},
    {'g', "green key"},
    {'G', "green door, bars across"},
    {'H', "green door, bars down"},
    {'y', "yellow key"},
    {'J', "yellow door, bars across"},
    {'K', "yellow door, bars down"},
    {'b', "blue key"},
    {'B', "blue door, bars across"},
    {'V', "blue door, bars down"},
};

constexpr bool everyCharNamed() {
    for (const GridChar& g : kGridChars) {
        int named = 0;
        for (const KindName& k : kKindNames) named += k.ch == g.ch;
        if (named != 1) return false;
    }
    return std::size(kKindNames) == std::size(kGridChars);
}
static_assert(everyCharNamed(), "every character of a grid has one name in the palette");

// text as a JSON string, with its quotes; text is UTF-8.
std::string json(std::string_view text) {
    std::string out = "\"";
    char escape[8];
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string hex(const std::uint8_t* bytes, std::size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string diagnostics(const std::vector<textpack::Diagnostic>& list, const char* severity) {
    std::string out;
    for (const textpack::Diagnostic& d : list) {
        if (!out.empty()) out += ',';
        out += "{\"severity\":" + json(severity) + ",\"line\":" + std::to_string(d.place.line) +
               ",\"col\":" + std::to_string(d.place.column) + ",\"message\":" + json(d.message) +
               "}";
    }
    return out;
}

// Where each map chunk's cells are written: [[line, col], ...] a map.
std::string cellPlaces(const std::vector<textpack::MapSource>& maps) {
    std::string out = "[";
    for (std::size_t m = 0; m < maps.size(); ++m) {
        if (m > 0) out += ',';
        out += "{\"number\":" + std::to_string(maps[m].number) +
               ",\"line\":" + std::to_string(maps[m].place.line) + ",\"cells\":[";
        for (std::size_t c = 0; c < maps[m].cells.size(); ++c) {
            if (c > 0) out += ',';
            out += std::to_string(maps[m].cells[c].line) + "," +
                   std::to_string(maps[m].cells[c].column);
        }
        out += "],\"solutions\":[";
        for (std::size_t s = 0; s < maps[m].solutions.size(); ++s) {
            if (s > 0) out += ',';
            out += json(maps[m].solutions[s].moves);
        }
        out += "]}";
    }
    return out + "]";
}

// A map chunk that the editor can hold as a name and a grid: the number, one name chunk,
// one grid chunk whose cells fill it, nothing else.
bool editableMap(const Chunk& map, Chunk& name, Chunk& grid) {
    if (map.length < 1 || map.payload[0] == 0) return false;
    const std::uint8_t* sub = map.payload + 1;
    std::size_t size = map.length - 1;
    if (!chunkAt(sub, size, 0, name) || name.type != kChunkName || name.length == 0 ||
        name.payload[name.length - 1] != 0)
        return false;
    if (!chunkAt(sub, size, name.next, grid) || grid.type != kChunkGrid || grid.next != size)
        return false;
    return grid.length >= 2 && grid.length == 2 + std::size_t(grid.payload[0]) * grid.payload[1];
}

std::string latin1Text(const Chunk& chunk) {
    std::size_t length = chunk.length;
    while (length > 0 && chunk.payload[length - 1] == 0) --length;
    return json(utf8FromLatin1(chunk.payload, length));
}

std::string result;
std::vector<std::uint8_t> bytesResult;

const char* give(std::string text) {
    result = std::move(text);
    return result.c_str();
}

std::vector<std::string> sections; // the text being written by tools_text_*

// The bytes of the pack compiled last by startCompiled, which its board was started from.
std::vector<std::uint8_t> compiledPack;

// Keeps the compiled pack in compiledPack and starts its map number, as tarvo-pack does;
// false with why when it cannot.
bool startCompiled(const textpack::Compiled& compiled, int number, MapState& board,
                   RuleState& rules, std::string& why) {
    if (!compiled.errors.empty()) {
        why = "the pack has errors: " + compiled.errors.front().message;
        return false;
    }
    compiledPack = compiled.bytes;
    board = MapState{};
    scanPack(board, compiledPack);
    MapState undo{};
    rules = RuleState{};
    int loaded = startMap(board, undo, rules, compiledPack, number);
    if (loaded == kLoadOk) return true;
    why = loaded == kLoadNoSuchMap ? "the pack has no map " + std::to_string(number)
                                   : "map " + std::to_string(number) + " does not load";
    return false;
}

const char* statusName(SolveStatus status) {
    switch (status) {
    case SolveStatus::Solved: return "solved";
    case SolveStatus::Unsolvable: return "unsolvable";
    case SolveStatus::TimeLimit: return "time";
    case SolveStatus::MemoryLimit: return "memory";
    default: return "fault";
    }
}

EM_JS(void, reportProgress,
      (int proving, int figure, double stored, double rate, double seconds, double bytes), {
          if (Module.onSolveProgress)
              Module.onSolveProgress({
                  proving : proving != 0,
                  figure : figure,
                  stored : stored,
                  rate : rate,
                  seconds : seconds,
                  memoryBytes : bytes
              });
      });

EM_JS(void, reportGenerateProgress, (int drawn, int judged, int kept, double seconds), {
    if (Module.onGenerateProgress)
        Module.onGenerateProgress({drawn : drawn, judged : judged, kept : kept, seconds : seconds});
});

// A seed as the command takes it: a whole number from 0 to kMaxSeed, in digits.
bool parseSeed(std::string_view text, std::uint64_t& seed) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    seed = 0;
    for (char c : text) seed = seed * 10 + std::uint64_t(c - '0');
    return seed <= generate::kMaxSeed;
}

} // namespace

extern "C" {

// Every character of the board text format: [{ch, cell, name}], in the palette's order.
EMSCRIPTEN_KEEPALIVE const char* tools_cell_kinds() {
    std::string out = "[";
    for (const KindName& k : kKindNames) {
        std::uint8_t cell = 0;
        cellFromChar(k.ch, cell);
        if (out.size() > 1) out += ',';
        out += "{\"ch\":" + json(std::string(1, k.ch)) + ",\"cell\":" + std::to_string(cell) +
               ",\"name\":" + json(k.name) + "}";
    }
    return give(out + "]");
}

// The game's limits of a board: {maxCells, maxSide, maxPlayers, maxTargets, maxSwitches}.
EMSCRIPTEN_KEEPALIVE const char* tools_limits() {
    return give("{\"maxCells\":" + std::to_string(kMaxCells) + ",\"maxSide\":255" +
                ",\"maxPlayers\":" + std::to_string(kMaxPlayers) +
                ",\"maxTargets\":" + std::to_string(kMaxTargets) +
                ",\"maxSwitches\":" + std::to_string(kMaxSwitches) + "}");
}

// Why the game would refuse a grid of width x height cells: [{cell, fault, message}]
// (cell -1 for the grid as a whole; fault "noPlayer" for a grid without a start, which a
// map being drawn may lack for a while).
EMSCRIPTEN_KEEPALIVE const char* tools_grid_faults(int width, int height,
                                                   const std::uint8_t* cells) {
    std::vector<std::uint8_t> payload{std::uint8_t(width), std::uint8_t(height)};
    std::size_t count = std::size_t(width) * std::size_t(height);
    if (width > 0 && height > 0 && width <= 255 && height <= 255)
        payload.insert(payload.end(), cells, cells + count);
    std::string out = "[";
    checkGrid(payload.data(), payload.size(), [&](GridFault fault, int cell) {
        if (out.size() > 1) out += ',';
        out += "{\"cell\":" + std::to_string(cell) +
               ",\"fault\":" + json(fault == GridFault::NoPlayer ? "noPlayer" : "limit") +
               ",\"message\":" + json(textpack::gridFaultText(fault, count)) + "}";
    });
    if (width <= 0 || height <= 0 || width > 255 || height > 255) {
        if (out.size() > 1) out += ',';
        out += "{\"cell\":-1,\"fault\":\"limit\",\"message\":\"a board is 1 to 255 cells "
               "wide and high\"}";
    }
    return give(out + "]");
}

// The picture of a cell as the game composes it on a black background: 24 x 24 RGBA
// pixels. overlay: 0 none, else a player (playerOverlay). A start marker shows its tile
// with the player given (red without one).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tools_cell_picture(int cell, int overlay) {
    static std::array<std::uint8_t, kImageSize * 4> rgba;
    settings.backgroundIndex = ColourBlack;
    std::uint8_t byte = std::uint8_t(cell);
    if ((byte & kStartMarker) == kStartMarker) {
        byte = byte & kTileMask;
        if (overlay <= kNoPlayer) overlay = playerOverlay(0, true);
    }
    Image picture{};
    composeCell(byte, overlay, picture);
    for (unsigned i = 0; i < kImageSize; ++i) {
        Rgb c = picture[i] < kPaletteSize ? kPalette[picture[i]] : Rgb{0, 0, 0};
        rgba[i * 4] = c.red;
        rgba[i * 4 + 1] = c.green;
        rgba[i * 4 + 2] = c.blue;
        rgba[i * 4 + 3] = 255;
    }
    return rgba.data();
}

// A text pack as the editor holds it: {errors, items}, items in pack order, each
// {type: "title"|"author", text}, {type: "map", number, name, width, height, cells (hex),
// solutions} or {type: "raw", chunk (hex of type and payload)}. A text whose only errors
// are grids that the game refuses (a map being drawn) gives its items and those errors;
// any other error, no items.
EMSCRIPTEN_KEEPALIVE const char* tools_parse(const char* text) {
    textpack::Compiled compiled = textpack::compile(text);
    std::string errors = diagnostics(compiled.errors, "error");
    if (!compiled.errors.empty() && compiled.drafted.empty())
        return give("{\"errors\":[" + errors + "],\"items\":[]}");
    const std::vector<std::uint8_t>& bytes =
        compiled.errors.empty() ? compiled.bytes : compiled.drafted;
    std::string items;
    std::size_t mapIndex = 0;
    Chunk chunk{};
    for (std::size_t at = 0;
         chunkAt(bytes.data(), bytes.size(), at, chunk) && chunk.type != kChunkEnd;
         at = chunk.next) {
        if (!items.empty()) items += ',';
        Chunk name{}, grid{};
        const textpack::MapSource* source =
            chunk.type == kChunkMap && mapIndex < compiled.maps.size() ? &compiled.maps[mapIndex++]
                                                                       : nullptr;
        if ((chunk.type == kChunkName || chunk.type == kChunkAuthor) && chunk.length > 0 &&
            chunk.payload[chunk.length - 1] == 0) {
            items += "{\"type\":" + json(chunk.type == kChunkName ? "title" : "author") +
                     ",\"text\":" + latin1Text(chunk) + "}";
        } else if (source != nullptr && !source->raw && editableMap(chunk, name, grid)) {
            items += "{\"type\":\"map\",\"number\":" + std::to_string(chunk.payload[0]) +
                     ",\"name\":" + latin1Text(name) +
                     ",\"width\":" + std::to_string(grid.payload[0]) +
                     ",\"height\":" + std::to_string(grid.payload[1]) + ",\"cells\":\"" +
                     hex(grid.payload + 2, grid.length - 2) + "\",\"solutions\":[";
            for (std::size_t s = 0; s < source->solutions.size(); ++s)
                items += (s > 0 ? "," : "") + json(source->solutions[s].moves);
            items += "]}";
        } else {
            items +=
                "{\"type\":\"raw\",\"chunk\":\"" + hex(bytes.data() + at, chunk.next - at) + "\"}";
        }
    }
    return give("{\"errors\":[" + errors + "],\"items\":[" + items + "]}");
}

// Writing a pack's text from its parts, as the decompiler writes them: begin, then title,
// author, maps (each followed by its solutions) and raw chunks in pack order, then finish.
EMSCRIPTEN_KEEPALIVE void tools_text_begin() {
    sections.clear();
}

EMSCRIPTEN_KEEPALIVE void tools_text_name(int author, const char* name) {
    sections.push_back(textpack::nameLine(author != 0 ? "Author:" : "Title:", name));
}

EMSCRIPTEN_KEEPALIVE void tools_text_map(int number, const char* name, int width, int height,
                                         const std::uint8_t* cells) {
    sections.push_back(textpack::mapText(number, name, width, height, cells));
}

EMSCRIPTEN_KEEPALIVE void tools_text_solution(const char* moves) {
    if (!sections.empty()) sections.back() += textpack::solutionLine(moves);
}

// chunk: a whole chunk, its type byte, length and payload.
EMSCRIPTEN_KEEPALIVE void tools_text_raw(const std::uint8_t* chunk, int length) {
    Chunk c{};
    if (length >= 1 && chunkAt(chunk, std::size_t(length), 0, c) && c.type != kChunkEnd)
        sections.push_back(textpack::rawSection(c.type, c.payload, c.length));
}

EMSCRIPTEN_KEEPALIVE const char* tools_text_finish() {
    return give(textpack::joinSections(sections));
}

// Compiles a text pack as tarvo-pack compile does: the size of the pack's bytes
// (tools_bytes), or -1 when it has errors (tools_check lists them).
EMSCRIPTEN_KEEPALIVE int tools_compile(const char* text) {
    textpack::Compiled compiled = textpack::compile(text);
    if (!compiled.errors.empty()) {
        bytesResult.clear();
        return -1;
    }
    bytesResult = std::move(compiled.bytes);
    return int(bytesResult.size());
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* tools_bytes() {
    return bytesResult.data();
}

// The text of pack bytes, or null when the bytes are no pack the game reads.
EMSCRIPTEN_KEEPALIVE const char* tools_decompile(const std::uint8_t* bytes, int size) {
    std::string text;
    if (size <= 0 || !textpack::decompile(bytes, std::size_t(size), text)) return nullptr;
    return give(text);
}

// What a designer should look at in a text pack, as tarvo-pack check says it:
// {diagnostics: [{severity, line, col, map, cell, message}], maps: [{number, line,
// cells: [line, col, ...], solutions}]}, the maps as the text writes them.
EMSCRIPTEN_KEEPALIVE const char* tools_check(const char* text) {
    textpack::Compiled compiled = textpack::compile(text);
    check::Report report = check::checkCompiled(compiled);
    std::string list;
    for (const check::Diagnostic& d : report.diagnostics) {
        if (!list.empty()) list += ',';
        list +=
            "{\"severity\":" + json(d.severity == check::Severity::Error ? "error" : "warning") +
            ",\"line\":" + std::to_string(d.line) + ",\"col\":" + std::to_string(d.column) +
            ",\"map\":" + std::to_string(d.map) + ",\"cell\":" + std::to_string(d.cell) +
            ",\"message\":" + json(d.message) + "}";
    }
    return give("{\"diagnostics\":[" + list + "],\"maps\":" + cellPlaces(compiled.maps) + "}");
}

// Solves map number of a text pack as tarvo-pack solve does, within seconds and
// memoryMegabytes for the search's tables: {status, moves, turns, proven, lowerBound,
// stoppedBy, expanded, stored, seconds, peakBytes} or {status: "error", message}.
// Progress goes to Module.onSolveProgress now and then.
EMSCRIPTEN_KEEPALIVE const char* tools_solve(const char* text, int number, double seconds,
                                             int optimal, double memoryMegabytes) {
    MapState board{};
    RuleState rules{};
    std::string why;
    if (!startCompiled(textpack::compile(text), number, board, rules, why))
        return give("{\"status\":\"error\",\"message\":" + json(why) + "}");
    SolveLimits limits;
    limits.seconds = seconds;
    limits.memoryBytes = std::size_t(memoryMegabytes * 1024 * 1024);
    limits.jobs = 1;
    SolveReport r = solveMap(board, rules, optimal != 0, limits, [](const SolveProgress& p) {
        reportProgress(p.proving, p.figure, double(p.stored), p.rate, p.seconds,
                       double(p.memoryBytes));
    });
    // Where undo can matter, a search without it proves nothing: no verdict, as
    // tarvo-pack solve says it.
    bool unproven = r.undoLeftOut;
    const char* status =
        r.status == SolveStatus::Unsolvable && unproven ? "undo" : statusName(r.status);
    return give("{\"status\":" + json(status) + ",\"moves\":" + json(r.moves) +
                ",\"turns\":" + std::to_string(r.moves.size()) +
                ",\"proven\":" + (r.proven && !unproven ? "true" : "false") + ",\"undoLeftOut\":" +
                (unproven ? "true" : "false") + ",\"lowerBound\":" + std::to_string(r.lowerBound) +
                ",\"stoppedBy\":" + json(statusName(r.stoppedBy)) + ",\"expanded\":" +
                std::to_string(r.expanded) + ",\"stored\":" + std::to_string(r.stored) +
                ",\"seconds\":" + std::to_string(r.seconds) +
                ",\"peakBytes\":" + std::to_string(r.peakBytes) + "}");
}

// Makes one map as tarvo-pack generate --count 1 does with the same options (features: a
// list as --features takes it; seed: its digits; minTurns 0: the default; memoryMegabytes:
// the solver's budget for a candidate; seconds: the whole run's time limit):
// {status: "made", text, turns, proven, lowerBound, expanded, drawn, judged, passedOver:
// {unsolved, tooShort, oneRun, warned, timeNet}, seconds}, where text is the pack the
// command writes, byte for byte; {status: "time", message, ...the same counts} when the
// time limit stopped it first; {status: "error", message} for settings that make no map.
// Progress goes to Module.onGenerateProgress before every candidate.
EMSCRIPTEN_KEEPALIVE const char* tools_generate(int width, int height, int boxes, int players,
                                                const char* features, const char* seed,
                                                int minTurns, int candidates,
                                                double memoryMegabytes, double seconds) {
    auto error = [](const std::string& message) {
        return give("{\"status\":\"error\",\"message\":" + json(message) + "}");
    };
    generate::Settings s;
    s.width = width;
    s.height = height;
    s.boxes = boxes;
    s.players = players;
    s.minTurns = minTurns;
    s.candidates = candidates;
    std::string why;
    if (!generate::parseFeatures(features, s.features, why)) return error("features: " + why);
    if (!parseSeed(seed, s.seed))
        return error("a seed is a whole number from 0 to " + std::to_string(generate::kMaxSeed));
    if (!(memoryMegabytes >= 1 && memoryMegabytes <= double(generate::kMaxSolverMegabytes)) ||
        memoryMegabytes != double(std::size_t(memoryMegabytes)))
        return error("the solver's memory is a whole number of megabytes from 1 to " +
                     std::to_string(generate::kMaxSolverMegabytes));
    s.solverBytes = std::size_t(memoryMegabytes) << 20;
    if (!(seconds >= 0.001 && seconds <= 1e7))
        return error("the time limit is 0.001 to 10000000 seconds");
    why = generate::settingsProblem(s);
    if (!why.empty()) return error(why);

    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    generate::Pack pack = generate::makePack(
        s, 1,
        [&](const generate::Progress& p) {
            reportGenerateProgress(p.drawn, p.judged, p.kept, elapsed());
            return elapsed() < seconds;
        },
        [&] { return seconds - elapsed(); });
    if (!pack.faults.empty())
        return error("the generator made a map that the check does not pass (please report "
                     "this): " +
                     pack.faults.front());
    const generate::Progress& t = pack.totals;
    std::string counts =
        ",\"drawn\":" + std::to_string(t.drawn) + ",\"judged\":" + std::to_string(t.judged) +
        ",\"passedOver\":{\"unsolved\":" + std::to_string(t.unsolved) +
        ",\"tooShort\":" + std::to_string(t.tooShort) + ",\"oneRun\":" + std::to_string(t.oneRun) +
        ",\"warned\":" + std::to_string(t.warned) + ",\"timeNet\":" + std::to_string(t.timeNet) +
        "},\"seconds\":" + std::to_string(elapsed());
    if (pack.maps.empty()) {
        char message[160];
        std::snprintf(message, sizeof message, "no map was made within the time limit of %g s",
                      seconds);
        return give("{\"status\":\"time\",\"message\":" + json(message) + counts + "}");
    }
    const generate::Made& m = pack.maps.front();
    return give("{\"status\":\"made\",\"text\":" + json(pack.text) + ",\"turns\":" +
                std::to_string(m.moves.size()) + ",\"proven\":" + (m.proven ? "true" : "false") +
                ",\"lowerBound\":" + std::to_string(m.lowerBound) +
                ",\"expanded\":" + std::to_string(m.expanded) + counts + "}");
}

// Plays moves on map number of a text pack through the game's turn, for playing a
// solution back: the number of states (after loading and after each turn), or -1. Each
// state is width x height cell bytes, then the active player, the outcome, and the four
// players' cells as 16-bit numbers (little end first, -1: none); tools_bytes holds them,
// tools_frame_size gives the size of one.
EMSCRIPTEN_KEEPALIVE int tools_replay(const char* text, int number, const char* moves) {
    MapState board{};
    RuleState rules{};
    std::string why;
    bytesResult.clear();
    if (!startCompiled(textpack::compile(text), number, board, rules, why)) return -1;
    std::vector<std::uint16_t> keys;
    if (keysOfMoves(moves, keys) != std::string_view::npos) return -1;
    int states = 0;
    replay(compiledPack, number, keys,
           [&](const MapState& state, const RuleState&, Outcome outcome, int) {
               std::size_t cells = std::size_t(state.width) * state.height;
               bytesResult.insert(bytesResult.end(), state.cells.begin(),
                                  state.cells.begin() + cells);
               bytesResult.push_back(state.activePlayer);
               bytesResult.push_back(std::uint8_t(outcome));
               for (std::int16_t pos : state.playerPos) {
                   bytesResult.push_back(std::uint8_t(pos & 0xFF));
                   bytesResult.push_back(std::uint8_t((pos >> 8) & 0xFF));
               }
               ++states;
           });
    return states;
}

} // extern "C"
