// tarvo-pack info: what a pack holds, map by map, as the game's loader sees it.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "board/loader.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "commands.h"
#include "options.h"
#include "packfile.h"
#include "packinput.h"
#include "text.h"

// The usage text for info; the columns and JSON keys it lists must stay in step with what
// printTable and printJson actually emit.
const char* const kInfoHelp =
    "usage: tarvo-pack info PACK [--json]\n"
    "\n"
    "Shows the pack's name, author, number of maps and bonus maps and, for each map, a\n"
    "row of a table: its number, name, size, players, boxes, diamonds, keys per colour\n"
    "(red, green, yellow, blue), targets, laser and conveyor switches and emitters; for a\n"
    "map the game does not load, why. Names are shown in UTF-8.\n"
    "\n"
    "  --json   the same as one JSON object on one line, for programs: \"pack\", \"author\",\n"
    "           \"mapCount\", \"bonusCount\" and \"maps\", a list of objects with \"number\",\n"
    "           \"name\", \"loads\" and either the counts or \"error\"\n"
    "\n"
    "PACK is a pack file, the word builtin or a text pack (FILE.txt).\n";

namespace {

// What the loader makes of one map chunk.
struct MapInfo {
    int number = 0;
    const char* name = nullptr;
    // Its kind is kMapOk when the map loads; for any other kind the counts below stay zero and the
    // printers show the reason instead.
    MapProblem problem;
    int width = 0, height = 0, players = 0, boxes = 0, diamonds = 0;
    // One count per key colour, in the order red, green, yellow, blue that the help text and the
    // keys column use.
    int keys[4] = {};
    int targets = 0, laserSwitches = 0, conveyorSwitches = 0, emitters = 0;
};

// Loads map number into a fresh board with the game's loader and reads the counts off the loaded
// board, so the figures are what play would start from rather than what the chunk bytes say.
MapInfo mapInfo(PackView pack, int number) {
    MapInfo info;
    info.number = number;
    MapState board{}; // a map without a name chunk shows none
    loadMap(board, pack, number, &info.problem);
    info.name = board.mapName;
    // A map that fails to load returns with only its number, name and problem set.
    if (info.problem.kind != MapProblem::kMapOk) return info;
    info.width = board.width;
    info.height = board.height;
    info.players = board.playerCount;
    info.diamonds = board.diamondsLeft;
    for (int c = 0; c < 4; ++c) info.keys[c] = board.keysLeft[c];
    // Every one of the width times height cells is scanned; a bool added to an int adds 0 or 1.
    for (int j = 0; j < board.width * board.height; ++j) {
        // Boxes are a flag bit, so a box counts whatever else shares its cell; emitters are
        // matched by the whole cell value, so only cells holding exactly LaserEmitter count.
        info.boxes += (board.cells[j] & kBox) != 0;
        info.emitters += board.cells[j] == LaserEmitter;
    }
    // A position slot counts only when it is zero or more; negative slots are unused.
    for (auto pos : board.targetPos) info.targets += pos >= 0;
    for (auto pos : board.laserSwitchPos) info.laserSwitches += pos >= 0;
    for (auto pos : board.conveyorSwitchPos) info.conveyorSwitches += pos >= 0;
    return info;
}

// Walks the chunks from offset 0 and makes one MapInfo per map chunk, in file order. Two map
// chunks with the same first payload byte give two rows for that number.
std::vector<MapInfo> allMaps(PackView pack) {
    std::vector<MapInfo> maps;
    Chunk chunk{};
    for (std::size_t at = 0;
         chunkAt(pack.data(), pack.size(), at, chunk) && chunk.type != kChunkEnd; at = chunk.next) {
        // The length check keeps an empty map chunk from having payload[0] read.
        if (chunk.type == kChunkMap && chunk.length >= 1)
            maps.push_back(mapInfo(pack, chunk.payload[0]));
    }
    return maps;
}

// The four key counts joined by slashes, for example keys {1,0,2,0} give "1/0/2/0".
std::string keysText(const MapInfo& m) {
    return std::to_string(m.keys[0]) + "/" + std::to_string(m.keys[1]) + "/" +
           std::to_string(m.keys[2]) + "/" + std::to_string(m.keys[3]);
}

// The table: a header row and one row a map; every column as wide as its widest cell,
// numbers to the right, the name to the left. A map that does not load has its number,
// its name and why.
void printTable(const std::vector<MapInfo>& maps) {
    using Row = std::vector<std::string>;
    // The header fixes the column count at 11; a loading map's row has the same 11 cells, a
    // refused map's row only three.
    std::vector<Row> rows = {{"map", "name", "size", "players", "boxes", "diamonds", "keys r/g/y/b",
                              "targets", "laser switches", "conveyor switches", "emitters"}};
    for (const MapInfo& m : maps) {
        Row row = {std::to_string(m.number), terminalText(m.name)};
        if (m.problem.kind != MapProblem::kMapOk) {
            row.push_back("does not load: " + mapProblemText(m.problem));
        } else {
            for (int value : {m.players, m.boxes, m.diamonds}) row.push_back(std::to_string(value));
            // Size goes in at index 2, ahead of players, boxes and diamonds pushed just before, so
            // the row matches the header order.
            row.insert(row.begin() + 2, std::to_string(m.width) + "x" + std::to_string(m.height));
            row.push_back(keysText(m));
            for (int value : {m.targets, m.laserSwitches, m.conveyorSwitches, m.emitters})
                row.push_back(std::to_string(value));
        }
        rows.push_back(row);
    }
    // One width per header column, grown below to the widest cell in that column.
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const Row& row : rows) {
        // A refused map's reason runs on past the columns: it sets no width.
        std::size_t counted = row.size() == widths.size() ? row.size() : 2;
        // For a refused row counted is 2, so only its number and name widen their columns.
        for (std::size_t c = 0; c < counted; ++c)
            widths[c] = std::max(widths[c], displayWidth(row[c]));
    }
    for (const Row& row : rows) {
        bool full = row.size() == widths.size();
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Cells of full rows and the first two cells of any row are padded; a refused map's
            // reason gets no pad and simply follows the name. With widths[0] = 3 from "map", the
            // number "7" gets two spaces.
            std::string pad(full || c < 2 ? widths[c] - displayWidth(row[c]) : 0, ' ');
            if (c > 0) line += "  ";
            // Column 1, the name, is left-aligned (text, then pad); every other column is
            // right-aligned (pad, then text).
            line += c == 1 ? row[c] + pad : pad + row[c];
        }
        std::printf("%s\n", line.c_str());
    }
}

// Writes the whole result as one JSON line. mapCount and bonusCount come from the pack record, not
// from the number of map chunks found, so they can differ from the length of "maps".
void printJson(const MapState& pack, const std::vector<MapInfo>& maps) {
    std::string out = "{\"pack\":" + jsonString(pack.packName) +
                      ",\"author\":" + jsonString(pack.author) +
                      ",\"mapCount\":" + std::to_string(pack.mapCount) +
                      ",\"bonusCount\":" + std::to_string(pack.bonusCount) + ",\"maps\":[";
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const MapInfo& m = maps[i];
        // A comma goes before every map object but the first.
        if (i > 0) out += ",";
        out += "{\"number\":" + std::to_string(m.number) + ",\"name\":" + jsonString(m.name);
        if (m.problem.kind != MapProblem::kMapOk) {
            out +=
                ",\"loads\":false,\"error\":" + jsonString(mapProblemText(m.problem).c_str()) + "}";
            // A map that does not load carries only number, name, loads and error, with no counts.
            continue;
        }
        out += ",\"loads\":true,\"width\":" + std::to_string(m.width) +
               ",\"height\":" + std::to_string(m.height) +
               ",\"players\":" + std::to_string(m.players) +
               ",\"boxes\":" + std::to_string(m.boxes) +
               ",\"diamonds\":" + std::to_string(m.diamonds) + ",\"keys\":[" +
               std::to_string(m.keys[0]) + "," + std::to_string(m.keys[1]) + "," +
               std::to_string(m.keys[2]) + "," + std::to_string(m.keys[3]) +
               "],\"targets\":" + std::to_string(m.targets) +
               ",\"laserSwitches\":" + std::to_string(m.laserSwitches) +
               ",\"conveyorSwitches\":" + std::to_string(m.conveyorSwitches) +
               ",\"emitters\":" + std::to_string(m.emitters) + "}";
    }
    // Closes the maps list and the outer object opened at the start.
    std::printf("%s]}\n", out.c_str());
}

} // namespace

int runInfo(const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs("info", args, {{"--json", nullptr}}, 1, parsed)) return 1;
    if (parsed.positional.empty())
        return fail("info takes one PACK (see 'tarvo-pack info --help')");
    PackInput input;
    if (!readPackInput(parsed.positional[0], input)) return 1;
    // The header fields come from the pack record, while the per-map figures come from walking the
    // raw bytes.
    MapState pack = packRecord(input);
    std::vector<MapInfo> maps = allMaps(input.bytes);
    // In JSON mode nothing else is printed, so standard output holds exactly one line.
    if (parsed.has("--json")) {
        printJson(pack, maps);
        return 0;
    }
    // Text mode passes names through terminalText; JSON mode uses jsonString instead.
    std::printf("pack:    %s\nauthor:  %s\nmaps:    %d\nbonus:   %d\n\n",
                terminalText(pack.packName).c_str(), terminalText(pack.author).c_str(),
                pack.mapCount, pack.bonusCount);
    printTable(maps);
    return 0;
}
