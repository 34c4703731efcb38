/*
 * Turns a compiled text pack or raw pack bytes into a Report of diagnostics for a level designer.
 * checkCompiled and checkBytes both end in checkMaps, which loads each listed map through the
 * game's loader and, when it loads, runs a MapCheck that adds warnings in a fixed order: screen
 * texts, exits, doors and keys, conveyors, reachability, then stored solutions. A map the loader
 * refuses yields one error per grid fault. Bad or duplicate numbers, and numbers the level screen
 * offers that no chunk holds, yield warnings. A finding gets a line and column only when text
 * places are known, and its message names the map and, for a cell, its (column, row).
 */
#include "check.h"

#include <algorithm>
#include <set>

#include "board/cells.h"
#include "board/gridcheck.h"
#include "board/loader.h"
#include "board/pack.h"
#include "moves.h"
#include "reach.h"
#include "replay.h"
#include "rules/start.h"
#include "screen.h"
#include "text.h"

namespace check {

namespace {

// Indexed by the colour number 0 to 3 that the door and key loops walk.
const char* const kColours[] = {"red", "green", "yellow", "blue"};

// One finding before checkMaps turns it into a Diagnostic; error is set only for a map the game
// refuses.
struct Finding {
    bool error;
    int cell; // -1: the map as a whole
    std::string message;
    // When set, checkMaps uses it ahead of the cell's or the map's own place; only the
    // stored-solution check sets it.
    const textpack::Place* place = nullptr; // where the text writes it, when it does
};

// Collects the findings of one map.
class MapCheck {
  public:
    // board and source are held by reference, so both must outlive the check; checkMaps keeps them
    // alive across run.
    MapCheck(PackView bytes, const MapState& loaded, const textpack::MapSource& written)
        : pack(bytes), board(loaded), source(written), cellCount(boardCells(loaded)) {}

    // The order of these calls is the order of this map's findings in the report.
    std::vector<Finding> run() {
        screenWarnings(board,
                       [this](int cell, std::string message) { warn(cell, std::move(message)); });
        exits();
        doorsAndKeys();
        conveyors();
        reach();
        solutions();
        return findings;
    }

  private:
    PackView pack;
    const MapState& board;
    const textpack::MapSource& source;
    int cellCount;
    std::vector<Finding> findings;

    // Every finding made here is a warning; errors come only from checkMaps.
    void warn(int cell, std::string message, const textpack::Place* place = nullptr) {
        findings.push_back({false, cell, std::move(message), place});
    }

    // Masks off the box and other flag bits, leaving the tile kind.
    int tileAt(int cell) const { return board.cells[cell] & kTileMask; }

    // Whether a player can pick up what lies on cell: no box stands on it (beams may cross it).
    bool isItem(int cell) const { return (board.cells[cell] & kBox) == 0; }

    // Lowest-numbered cell holding tile, or -1; the exit warnings point there.
    int firstTile(int tile) const {
        for (int j = 0; j < cellCount; ++j)
            if (tileAt(j) == tile) return j;
        return -1;
    }

    void exits() {
        int open = firstTile(OpenExit), closed = firstTile(ClosedExit);
        if (open < 0 && closed < 0) {
            warn(-1, "no exit: the map can never be solved");
            return;
        }
        // With only open exits there is nothing to wait for, so boxes and targets are not counted.
        if (closed < 0) return;
        int targets = 0, boxes = 0;
        // Only registered target slots at 0 or above count, while a box counts anywhere on the
        // board. Example: 3 targets and 1 box gives "3 targets, 1 box".
        for (std::int16_t pos : board.targetPos) targets += pos >= 0;
        for (int j = 0; j < cellCount; ++j) boxes += (board.cells[j] & kBox) != 0;
        if (targets == 0) {
            warn(closed, "the closed exits open at the first turn: there is no target");
        } else if (boxes < targets) {
            warn(closed, "the closed exits never open: " + std::to_string(targets) + " targets, " +
                             std::to_string(boxes) + (boxes == 1 ? " box" : " boxes"));
        }
    }

    void doorsAndKeys() {
        for (int colour = 0; colour < 4; ++colour) {
            int door = -1, key = -1;
            // Scanning downward lets the last assignment win, so door and key end on the lowest
            // matching cell, where the warning points.
            for (int j = cellCount - 1; j >= 0; --j) {
                int tile = tileAt(j);
                if (isDoor(tile) && doorColour(tile) == colour) door = j;
                if (isItem(j) && isKey(tile) && keyColour(tile) == colour) key = j;
            }
            std::string name = kColours[colour];
            // A door of a colour whose loaded key count is 0 is reported as opening at the first
            // turn.
            if (door >= 0 && board.keysLeft[colour] == 0)
                warn(door,
                     "the " + name + " doors open at the first turn: there is no " + name + " key");
            if (key >= 0 && door < 0) warn(key, "a " + name + " key, and no " + name + " door");
        }
    }

    // Only the first switch slot is read: a switch there is what lets the reversed pass run.
    bool hasConveyorSwitch() const { return board.conveyorSwitchPos[0] >= 0; }

    // The board's tiles alone, and reversed when reversed is set.
    MapState tiles(bool reversed) const {
        // A copy whose cells keep the tile alone, so the conveyor walk sees no boxes; the box test
        // in conveyors reads board instead.
        MapState plain = board;
        for (int j = 0; j < cellCount; ++j) {
            int tile = tileAt(j);
            Dir dir{};
            if (reversed && conveyorDirection(tile, dir)) tile = reversedConveyor(tile);
            plain.cells[j] = std::uint8_t(tile);
        }
        return plain;
    }

    void conveyors() {
        // One pass on the tiles as loaded, and a second on reversed conveyors only when a switch
        // exists.
        for (bool reversed : {false, true}) {
            if (reversed && !hasConveyorSwitch()) break;
            std::string when = reversed ? " once the conveyor switch reverses it" : "";
            MapState plain = tiles(reversed);
            // Per pass, so a ring found as loaded is reported again once reversed.
            std::set<int> rings;
            for (int j = 0; j < cellCount; ++j) {
                Dir dir{};
                if (!conveyorDirection(plain.cells[j], dir)) continue;
                if (neighbour(plain, j, dir) < 0) {
                    warn(j, "a conveyor points off the board" + when);
                    if (board.cells[j] & kBox)
                        warn(j, "a box stands on a conveyor that points off the board" + when);
                }
                // Several cells can lead round the same ring; keying the set by its lowest cell
                // warns once per ring.
                if (rideFrom(plain, j) == Ride::Ring) {
                    int first = ringStart(plain, j);
                    if (rings.insert(first).second)
                        warn(first, "conveyors lead round a ring" + when);
                }
            }
        }
        // Read from the loaded tiles, for each player start slot in use.
        for (std::int16_t pos : board.playerPos) {
            Dir dir{};
            if (pos >= 0 && conveyorDirection(tileAt(pos), dir))
                warn(pos, "a player starts on a conveyor");
        }
    }

    // The lowest cell of the ring that the conveyors from cell lead round.
    int ringStart(const MapState& plain, int cell) const {
        // Stepping cellCount times first leaves cell on the ring itself even when it starts on a
        // path leading in; one lap then finds the lowest cell. Example: 5 to 6, 6 to 7, 7 to 6
        // returns 6.
        for (int i = 0; i < cellCount; ++i) cell = next(plain, cell);
        int lowest = cell;
        for (int at = next(plain, cell); at != cell; at = next(plain, at))
            lowest = std::min(lowest, at);
        return lowest;
    }

    // The found flag of conveyorDirection is ignored: callers pass only cells on a conveyor ride.
    static int next(const MapState& plain, int cell) {
        Dir dir{};
        conveyorDirection(plain.cells[cell], dir);
        return neighbour(plain, cell, dir);
    }

    // What can never happen on the map as it starts, read off the solver's map analysis.
    void reach() {
        // Works on a copy started as the game starts a map; if startMap does not return kLoadOk,
        // no reach warnings are made.
        MapState start = board, undo{};
        RuleState rules{};
        if (startMap(start, undo, rules, pack, source.number) != kLoadOk) return;
        reachWarnings(start,
                      [this](int cell, std::string message) { warn(cell, std::move(message)); });
    }

    // Each stored solution's moves become key codes replayed from the pack by map number; a
    // failure points at the solution's own place, not a cell.
    void solutions() {
        for (const textpack::Solution& solution : source.solutions) {
            std::vector<std::uint16_t> keys;
            keysOfMoves(solution.moves, keys);
            Replay played = replay(pack, source.number, keys);
            if (!played.solved())
                warn(-1, "the stored solution does not solve the map: " + played.how,
                     &solution.place);
        }
    }
};

// Why the game refuses a map: every fault of its grid, or why there is none to check.
std::vector<std::string> whyRefused(const MapProblem& why) {
    // Any problem but a bad grid has a single reason; a bad grid gets one reason per fault that
    // checkGrid reports.
    if (why.kind != MapProblem::kBadGrid) return {mapProblemText(why)};
    std::vector<std::string> reasons;
    checkGrid(why.grid.payload, why.grid.length, [&](GridFault fault, int cell) {
        // A copy per fault, so mapProblemText words each with its own fault and cell.
        MapProblem each = why;
        each.fault = fault;
        each.cell = cell;
        reasons.push_back(mapProblemText(each));
    });
    return reasons;
}

// Checks every map of pack, as maps lists them.
Report checkMaps(PackView pack, const std::vector<textpack::MapSource>& maps, bool text) {
    // scanPack fills record once; each map loads into its own copy, so one map's load never
    // carries into the next.
    MapState record{};
    scanPack(record, pack);
    Report report;
    report.maps = maps.size();
    std::set<int> seen;
    for (const textpack::MapSource& source : maps) {
        std::vector<Finding> findings;
        MapState board = record;
        MapProblem why;
        // These cases exclude each other: a duplicate number is never loaded, so only the first
        // chunk of a number is checked.
        if (source.number < 1) {
            findings.push_back({false, -1, "a map chunk without a number: never played"});
        } else if (seen.count(source.number) != 0) {
            findings.push_back({false, -1,
                                "a second map numbered " + std::to_string(source.number) +
                                    ": the game only ever loads the first"});
        } else if (loadMap(board, pack, source.number, &why) != kLoadOk) {
            for (std::string& reason : whyRefused(why))
                findings.push_back({true, -1, "the game refuses the map: " + reason});
        } else {
            findings = MapCheck(pack, board, source).run();
        }
        // Tested for every chunk, loaded or not, so it adds to whatever the cases above found.
        if (source.number > record.mapCount) {
            findings.push_back({false, -1,
                                "the level screen offers maps 1 to " +
                                    std::to_string(record.mapCount) +
                                    ": this one is never chosen"});
        }
        // Inserted after the checks, so the first chunk of a number is not taken for its own
        // duplicate.
        if (source.number >= 1) seen.insert(source.number);
        for (const Finding& f : findings) {
            Diagnostic d;
            d.severity = f.error ? Severity::Error : Severity::Warning;
            d.map = source.number;
            d.cell = f.cell;
            const textpack::Place* place = f.place;
            // With text, a finding without its own place points at its cell when the text lists
            // one, else at the map's Map: line; from bytes line and column stay 0.
            if (place == nullptr && text)
                place = f.cell >= 0 && std::size_t(f.cell) < source.cells.size()
                            ? &source.cells[std::size_t(f.cell)]
                            : &source.place;
            if (place != nullptr) {
                d.line = place->line;
                d.column = place->column;
            }
            d.message = "map " + std::to_string(source.number);
            // Cells count row by row: with width 7, cell 12 is (5, 1).
            if (f.cell >= 0)
                d.message += " cell (" + std::to_string(f.cell % board.width) + ", " +
                             std::to_string(f.cell / board.width) + ")";
            d.message += ": " + f.message;
            report.diagnostics.push_back(std::move(d));
        }
    }
    // Numbers the level screen offers that no chunk carried become pack-wide warnings with map -1.
    for (int number = 1; number <= record.mapCount; ++number) {
        if (seen.count(number) != 0) continue;
        Diagnostic d;
        d.message =
            "no map " + std::to_string(number) + ": choosing it on the level screen ends the game";
        report.diagnostics.push_back(std::move(d));
    }
    return report;
}

} // namespace

} // namespace check

std::string mapProblemText(const MapProblem& problem) {
    switch (problem.kind) {
    case MapProblem::kMapOk: return "it loads";
    case MapProblem::kNotFound: return "no such map";
    case MapProblem::kNoGrid: return "no grid chunk";
    case MapProblem::kBadGrid: break;
    }
    // The grid payload starts with width and height; a shorter payload gives 0 cells and no
    // coordinates. Example: width 6 and cell 4 give "cell (4, 0): ...".
    const Chunk& grid = problem.grid;
    int width = grid.length >= 2 ? grid.payload[0] : 0;
    std::size_t cells = grid.length >= 2 ? std::size_t(width) * grid.payload[1] : 0;
    std::string text = textpack::gridFaultText(problem.fault, cells);
    if (problem.cell < 0 || width == 0) return text;
    return "cell (" + std::to_string(problem.cell % width) + ", " +
           std::to_string(problem.cell / width) + "): " + text;
}

namespace check {

int Report::count(Severity severity) const {
    return int(std::count_if(diagnostics.begin(), diagnostics.end(),
                             [&](const Diagnostic& d) { return d.severity == severity; }));
}

Report checkText(std::string_view text) {
    return checkCompiled(textpack::compile(text));
}

Report checkCompiled(const textpack::Compiled& compiled) {
    // Compile errors replace the map checks: each becomes an Error at its text place, and compiled
    // is set false.
    if (!compiled.errors.empty()) {
        Report report;
        report.compiled = false;
        for (const textpack::Diagnostic& e : compiled.errors) {
            Diagnostic d;
            d.severity = Severity::Error;
            d.line = e.place.line;
            d.column = e.place.column;
            d.message = e.message;
            report.diagnostics.push_back(std::move(d));
        }
        return report;
    }
    return checkMaps(compiled.bytes, compiled.maps, true);
}

Report checkBytes(const std::uint8_t* bytes, std::size_t size) {
    // Sources from bytes carry numbers alone, and text is false, so findings get no line or
    // column.
    return checkMaps({bytes, size}, mapChunks(bytes, size), false);
}

std::vector<textpack::MapSource> mapChunks(const std::uint8_t* bytes, std::size_t size) {
    std::vector<textpack::MapSource> maps;
    Chunk chunk{};
    // Walks chunks until the reader stops or meets the end chunk, keeping map chunks in pack
    // order.
    for (std::size_t at = 0; chunkAt(bytes, size, at, chunk) && chunk.type != kChunkEnd;
         at = chunk.next) {
        if (chunk.type != kChunkMap) continue;
        textpack::MapSource source;
        // A map chunk with an empty payload gets -1, which checkMaps reports as a chunk without a
        // number.
        source.number = chunk.length >= 1 ? chunk.payload[0] : -1;
        maps.push_back(source);
    }
    return maps;
}

} // namespace check
