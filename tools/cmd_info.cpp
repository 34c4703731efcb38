// tarvo-pack info: what a pack holds, map by map, as the game's loader sees it.
#include <cstdio>

#include "board/loader.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "commands.h"
#include "options.h"
#include "packfile.h"
#include "text.h"

const char* const kInfoHelp =
    "usage: tarvo-pack info PACK\n"
    "\n"
    "Shows the pack's name, author, number of maps and bonus maps and, for each map,\n"
    "its number, name, size, players, boxes, diamonds, keys per colour (red, green,\n"
    "yellow, blue), targets, laser and conveyor switches and emitters.\n"
    "PACK is a pack file or the word builtin.\n";

static void printMap(int number) {
    int result = loadMap(map, number);
    if (result != kLoadOk) {
        std::printf("map %3d: does not load (%s)\n", number,
                    result == kLoadNoGrid ? "no usable grid" : "not found");
        return;
    }
    int boxes = 0, emitters = 0, targets = 0, laserSwitches = 0, conveyorSwitches = 0;
    for (int j = 0; j < map.width * map.height; ++j) {
        boxes += (map.cells[j] & kBox) != 0;
        emitters += map.cells[j] == LaserEmitter;
    }
    for (auto pos : map.targetPos) targets += pos >= 0;
    for (auto pos : map.laserSwitchPos) laserSwitches += pos >= 0;
    for (auto pos : map.conveyorSwitchPos) conveyorSwitches += pos >= 0;
    std::printf("map %3d: %-20s %2dx%-2d players %d boxes %2d diamonds %2d keys %d/%d/%d/%d "
                "targets %2d laser switches %d conveyor switches %d emitters %d\n",
                number, utf8FromLatin1(map.mapName).c_str(), map.width, map.height, map.playerCount,
                boxes, map.diamondsLeft, map.keysLeft[0], map.keysLeft[1], map.keysLeft[2],
                map.keysLeft[3], targets, laserSwitches, conveyorSwitches, emitters);
}

int runInfo(const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs("info", args, {}, args.size(), parsed)) return 1;
    if (parsed.positional.size() != 1)
        return fail("info takes one PACK (see 'tarvo-pack info --help')");
    if (!usePack(parsed.positional[0])) return 1;
    std::printf("pack:    %s\nauthor:  %s\nmaps:    %d\nbonus:   %d\n",
                utf8FromLatin1(map.packName).c_str(), utf8FromLatin1(map.author).c_str(),
                map.mapCount, map.bonusCount);
    Chunk chunk{};
    for (std::size_t at = 0; chunkAt(data, dataSize, at, chunk) && chunk.type != kChunkEnd;
         at = chunk.next) {
        if (chunk.type == kChunkMap && chunk.length >= 1) printMap(chunk.payload[0]);
    }
    return 0;
}
