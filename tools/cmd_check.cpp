// tarvo-pack check: what a level designer should look at, map by map and cell by cell.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "board/cells.h"
#include "board/gridcheck.h"
#include "board/loader.h"
#include "board/pack.h"
#include "commands.h"
#include "host/settings.h"
#include "hostlib.h"
#include "moves.h"
#include "options.h"
#include "packinput.h"
#include "replay.h"
#include "rules/movecheck.h"
#include "screen/board_view.h"
#include "screen/text.h"
#include "text.h"

const char* const kCheckHelp =
    "usage: tarvo-pack check PACK|FILE.txt\n"
    "\n"
    "Warns, for each map and cell (column, row from 0; for a text pack also as\n"
    "FILE:LINE:COL), about what keeps a map from playing as meant:\n"
    "  cells off the screen that are never drawn, a name cut in the header,\n"
    "  no exit, closed exits that never open (fewer boxes than targets) or open at once,\n"
    "  doors of a colour without a key of that colour, keys without a door,\n"
    "  conveyors that point off the board or lead round a ring, a box on a conveyor\n"
    "  pointing off the board, a player starting on a conveyor,\n"
    "  diamonds and keys that no player can reach (walking, and carried by conveyors,\n"
    "  as the game's move check allows, with boxes, doors and beams out of the way),\n"
    "  a second map of the same number, map numbers that the level screen does not offer\n"
    "  (it offers 1 to the number of maps) or offers without a map, and a stored solution\n"
    "  that does not solve its map.\n"
    "A map that the game does not load is an error, as is a text pack that does not\n"
    "compile. The exit status is 1 when there is an error, 0 otherwise.\n";

namespace {

const char* const kColours[] = {"red", "green", "yellow", "blue"};

struct Finding {
    bool error;
    int cell; // -1: the map as a whole
    std::string message;
    const textpack::Place* place = nullptr; // where the text writes it, when it does
};

// Collects the findings of one map.
class MapCheck {
  public:
    MapCheck(const MapState& loaded, const textpack::MapSource& written)
        : board(loaded), source(written), cellCount(boardCells(loaded)) {}

    std::vector<Finding> run(const std::set<int>& numbersSeen) {
        if (numbersSeen.count(source.number) != 0) {
            warn(-1, "a second map numbered " + std::to_string(source.number) +
                         ": the game only ever loads the first");
            return findings;
        }
        screen();
        exits();
        doorsAndKeys();
        conveyors();
        reach();
        solutions();
        return findings;
    }

  private:
    const MapState& board;
    const textpack::MapSource& source;
    int cellCount;
    std::vector<Finding> findings;

    void warn(int cell, std::string message, const textpack::Place* place = nullptr) {
        findings.push_back({false, cell, std::move(message), place});
    }

    int tileAt(int cell) const { return board.cells[cell] & kTileMask; }

    // Whether a player can pick up what lies on cell: no box stands on it (beams may cross it).
    bool isItem(int cell) const { return (board.cells[cell] & kBox) == 0; }

    int firstTile(int tile) const {
        for (int j = 0; j < cellCount; ++j)
            if (tileAt(j) == tile) return j;
        return -1;
    }

    // The board as the playing screen shows it.
    void screen() {
        ::map = board;
        int hidden = 0, first = -1;
        for (int j = 0; j < cellCount; ++j) {
            if (cellOnScreen(j)) continue;
            if (hidden++ == 0) first = j;
        }
        if (hidden > 0) {
            warn(first, std::to_string(hidden) + " of the " + std::to_string(cellCount) +
                            " cells lie off the screen and are never drawn (the board is " +
                            std::to_string(board.width) + " x " + std::to_string(board.height) +
                            ")");
        }
        HeaderText header = headerText();
        std::string name = orEmpty(board.mapName);
        std::string line = header.line;
        if (line.size() < name.size() ||
            line.compare(line.size() - name.size(), name.size(), name) != 0) {
            warn(-1, "the header cuts the map's name: it shows \"" + utf8FromLatin1(header.line) +
                         "\"");
            return;
        }
        // Measured in tarvo-box's font; the stand-in bitmap font of a build without FreeType
        // has other widths, and no say.
        if (host::fontName() == "built-in") return;
        int width = textWidth(header.line, header.size, kScreenHeight + header.size);
        if (header.x + width > kScreenWidth) {
            warn(-1, "the header runs " + std::to_string(header.x + width - kScreenWidth) +
                         " pixels past the screen's edge, cutting the map's name");
        }
    }

    void exits() {
        int open = firstTile(OpenExit), closed = firstTile(ClosedExit);
        if (open < 0 && closed < 0) {
            warn(-1, "no exit: the map can never be solved");
            return;
        }
        if (closed < 0) return;
        int targets = 0, boxes = 0;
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
            for (int j = cellCount - 1; j >= 0; --j) {
                int tile = tileAt(j);
                if (isDoor(tile) && doorColour(tile) == colour) door = j;
                if (isItem(j) && isKey(tile) && keyColour(tile) == colour) key = j;
            }
            std::string name = kColours[colour];
            if (door >= 0 && board.keysLeft[colour] == 0)
                warn(door,
                     "the " + name + " doors open at the first turn: there is no " + name + " key");
            if (key >= 0 && door < 0) warn(key, "a " + name + " key, and no " + name + " door");
        }
    }

    bool hasConveyorSwitch() const { return board.conveyorSwitchPos[0] >= 0; }

    // The board's tiles alone, and reversed when reversed is set.
    MapState tiles(bool reversed) const {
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
        for (bool reversed : {false, true}) {
            if (reversed && !hasConveyorSwitch()) break;
            std::string when = reversed ? " once the conveyor switch reverses it" : "";
            MapState plain = tiles(reversed);
            std::set<int> rings;
            for (int j = 0; j < cellCount; ++j) {
                Dir dir{};
                if (!conveyorDirection(plain.cells[j], dir)) continue;
                if (neighbour(plain, j, dir) < 0) {
                    warn(j, "a conveyor points off the board" + when);
                    if (board.cells[j] & kBox)
                        warn(j, "a box stands on a conveyor that points off the board" + when);
                }
                if (rideFrom(plain, j) == Ride::Ring) {
                    int first = ringStart(plain, j);
                    if (rings.insert(first).second)
                        warn(first, "conveyors lead round a ring" + when);
                }
            }
        }
        for (std::int16_t pos : board.playerPos) {
            Dir dir{};
            if (pos >= 0 && conveyorDirection(tileAt(pos), dir))
                warn(pos, "a player starts on a conveyor");
        }
    }

    // The lowest cell of the ring that the conveyors from cell lead round.
    int ringStart(const MapState& plain, int cell) const {
        for (int i = 0; i < cellCount; ++i) cell = next(plain, cell);
        int lowest = cell;
        for (int at = next(plain, cell); at != cell; at = next(plain, at))
            lowest = std::min(lowest, at);
        return lowest;
    }

    static int next(const MapState& plain, int cell) {
        Dir dir{};
        conveyorDirection(plain.cells[cell], dir);
        return neighbour(plain, cell, dir);
    }

    // The board with everything that can get out of a player's way out of it: boxes,
    // beams and doors gone, exits open, holes filled when there is a box to fill them.
    MapState openBoard(bool reversed) const {
        MapState open = tiles(reversed);
        bool boxes = false;
        for (int j = 0; j < cellCount; ++j) boxes = boxes || (board.cells[j] & kBox) != 0;
        for (int j = 0; j < cellCount; ++j) {
            std::uint8_t& cell = open.cells[j];
            if (isDoor(cell)) cell = Floor;
            if (cell == ClosedExit) cell = OpenExit;
            if (cell == Hole && (boxes || (board.cells[j] & kBox))) cell = FilledHole;
        }
        open.playerPos.fill(-1);
        return open;
    }

    // Cells some player can reach, walking as the move check allows and carried by
    // conveyors, in either direction when a conveyor switch can reverse them.
    void reach() {
        std::vector<MapState> boards = {openBoard(false)};
        if (hasConveyorSwitch()) boards.push_back(openBoard(true));
        std::vector<bool> reached(std::size_t(cellCount), false);
        std::vector<int> queue;
        for (std::int16_t pos : board.playerPos) {
            if (pos >= 0 && !reached[std::size_t(pos)]) {
                reached[std::size_t(pos)] = true;
                queue.push_back(pos);
            }
        }
        auto visit = [&](int cell) {
            if (cell >= 0 && !reached[std::size_t(cell)]) {
                reached[std::size_t(cell)] = true;
                queue.push_back(cell);
            }
        };
        const int steps[] = {1, -1, board.width, -board.width};
        while (!queue.empty()) {
            int cell = queue.back();
            queue.pop_back();
            for (MapState& open : boards) {
                // A hole takes the player, an exit takes it off the board.
                if (open.cells[cell] == Hole || open.cells[cell] == OpenExit) break;
                Dir dir{};
                if (conveyorDirection(open.cells[cell], dir) && neighbour(open, cell, dir) >= 0 &&
                    rideFrom(open, cell) != Ride::Ring) {
                    visit(neighbour(open, cell, dir));
                    continue;
                }
                open.playerPos[0] = std::int16_t(cell);
                for (int step : steps) {
                    if (check_mazetile(open, cell, step, 0) == kStepFree) visit(cell + step);
                }
                open.playerPos[0] = -1;
            }
        }
        for (int j = 0; j < cellCount; ++j) {
            if (reached[std::size_t(j)]) continue;
            if (!isItem(j)) continue;
            if (tileAt(j) == Diamond) warn(j, "no player can reach this diamond");
            if (isKey(tileAt(j)))
                warn(j, std::string("no player can reach this ") + kColours[keyColour(tileAt(j))] +
                            " key");
        }
    }

    void solutions() {
        for (const textpack::Solution& solution : source.solutions) {
            std::vector<std::uint16_t> keys;
            keysOfMoves(solution.moves, keys);
            Replay played = replay(source.number, keys);
            if (!played.solved())
                warn(-1, "the stored solution does not solve the map: " + played.how,
                     &solution.place);
        }
    }
};

// Why map number does not load: the faults of its grid, or a missing grid.
std::vector<std::string> whyNotLoaded(int number) {
    std::vector<std::string> reasons;
    Chunk chunk{};
    for (std::size_t at = 0; chunkAt(data, dataSize, at, chunk) && chunk.type != kChunkEnd;
         at = chunk.next) {
        if (chunk.type != kChunkMap || chunk.length < 1 || chunk.payload[0] != number) continue;
        Chunk sub{};
        for (std::size_t s = 1;
             chunkAt(chunk.payload, chunk.length, s, sub) && sub.type != kChunkEnd; s = sub.next) {
            if (sub.type != kChunkGrid) continue;
            std::size_t cells = sub.length >= 2 ? std::size_t(sub.payload[0]) * sub.payload[1] : 0;
            checkGrid(sub.payload, sub.length, [&](GridFault fault, int) {
                reasons.push_back(textpack::gridFaultText(fault, cells));
            });
            return reasons;
        }
        break;
    }
    reasons.push_back("no grid chunk in the map chunk");
    return reasons;
}

} // namespace

int runCheck(const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs("check", args, {}, 1, parsed)) return 1;
    if (parsed.positional.empty())
        return fail("check needs PACK or FILE.txt (see 'tarvo-pack check --help')");
    PackInput input;
    if (!readPackInput(parsed.positional[0], input)) return 1;
    useInput(input);
    host::reset();
    resetSettings();

    int warnings = 0, errors = 0;
    std::set<int> seen;
    std::vector<textpack::MapSource> maps = mapsOf(input);
    for (const textpack::MapSource& source : maps) {
        std::vector<Finding> findings;
        MapState board = map;
        if (source.number < 1) {
            findings.push_back({false, -1, "a map chunk without a number: never played"});
        } else if (seen.count(source.number) == 0 && loadMap(board, source.number) != kLoadOk) {
            for (std::string& reason : whyNotLoaded(source.number))
                findings.push_back({true, -1, "the game refuses the map: " + reason});
        } else {
            findings = MapCheck(board, source).run(seen);
        }
        if (source.number > map.mapCount) {
            findings.push_back({false, -1,
                                "the level screen offers maps 1 to " +
                                    std::to_string(map.mapCount) + ": this one is never chosen"});
        }
        if (source.number >= 1) seen.insert(source.number);
        for (const Finding& f : findings) {
            const textpack::Place* place = f.place;
            if (place == nullptr && input.text)
                place = f.cell >= 0 && std::size_t(f.cell) < source.cells.size()
                            ? &source.cells[std::size_t(f.cell)]
                            : &source.place;
            std::string where = input.name + ":";
            if (place != nullptr)
                where += std::to_string(place->line) + ":" + std::to_string(place->column) + ":";
            std::string what = "map " + std::to_string(source.number);
            if (f.cell >= 0)
                what += " cell (" + std::to_string(f.cell % board.width) + ", " +
                        std::to_string(f.cell / board.width) + ")";
            std::printf("%s %s: %s: %s\n", where.c_str(), f.error ? "error" : "warning",
                        what.c_str(), f.message.c_str());
            f.error ? ++errors : ++warnings;
        }
    }
    for (int number = 1; number <= map.mapCount; ++number) {
        if (seen.count(number) != 0) continue;
        std::printf("%s: warning: no map %d: choosing it on the level screen ends the game\n",
                    input.name.c_str(), number);
        ++warnings;
    }
    std::printf("%s: %zu maps, %d warnings, %d errors\n", input.name.c_str(), maps.size(), warnings,
                errors);
    return errors > 0 ? 1 : 0;
}
