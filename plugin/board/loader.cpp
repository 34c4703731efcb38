#include "board/loader.h"

#include "board/mapstate.h"
#include "board/pack.h"
#include "rules/laser.h"
#include "rules/update.h"

// True when the grid fits the record: at least one cell and at most 600, within the
// chunk, one to four start markers, at most 4 switches of a kind and 50 targets, and
// no cell of code 30 or 31.
static bool gridFitsRecord(const Chunk& grid) {
    if (grid.length < 2) return false;
    std::size_t cellCount = std::size_t(grid.payload[0]) * grid.payload[1];
    if (cellCount == 0 || cellCount > kMaxCells || grid.length < 2 + cellCount) return false;
    int markers = 0, laserSwitches = 0, conveyorSwitches = 0, targets = 0;
    for (std::size_t j = 0; j < cellCount; ++j) {
        std::uint8_t b = grid.payload[2 + j];
        if ((b & kTileMask) >= kTileCount) return false;
        markers += (b & kStartMarker) == kStartMarker;
        laserSwitches += b == LaserSwitch;
        conveyorSwitches += b == ConveyorSwitch;
        targets += b == Target;
    }
    return markers >= 1 && markers <= kMaxPlayers && laserSwitches <= kMaxSwitches &&
           conveyorSwitches <= kMaxSwitches && targets <= kMaxTargets;
}

int loadMap(int number) {
    map.playerPos.fill(-1);
    map.laserSwitchPos.fill(-1);
    map.conveyorSwitchPos.fill(-1);
    map.targetPos.fill(-1);

    if (data == nullptr) return kLoadNoSuchMap;
    Chunk chunk{};
    std::size_t at = 0;
    for (;; at = chunk.next) {
        if (!chunkAt(data, dataSize, at, chunk) || chunk.type == kChunkEnd) return kLoadNoSuchMap;
        if (chunk.type == kChunkMap && chunk.length >= 1 &&
            (number == 0 || chunk.payload[0] == number)) {
            break;
        }
    }
    map.mapNumber = std::uint8_t(number);

    // The sub-chunks start after the map-number byte; a map chunk without a grid lets
    // the walk run on through the following chunks up to the end chunk.
    for (at = at + 4;; at = chunk.next) {
        if (!chunkAt(data, dataSize, at, chunk) || chunk.type == kChunkEnd) return kLoadNoGrid;
        if (chunk.type == kChunkName) {
            if (chunk.length > 0 && chunk.payload[chunk.length - 1] == 0) {
                map.mapName = reinterpret_cast<const char*>(chunk.payload);
            }
        } else if (chunk.type == kChunkGrid) {
            break;
        }
    }
    if (!gridFitsRecord(chunk)) return kLoadNoGrid;

    map.width = chunk.payload[0];
    map.height = chunk.payload[1];
    map.playerCount = 0;
    map.diamondsLeft = 0;
    map.keysLeft.fill(0);
    int laserSwitches = 0, conveyorSwitches = 0, targets = 0;
    int cellCount = map.width * map.height;
    for (int j = 0; j < cellCount; ++j) {
        std::uint8_t b = chunk.payload[2 + j];
        map.cells[j] = b;
        // Each test sees the whole byte: an item under a box or a start marker is
        // neither counted nor registered.
        if (b == Diamond) ++map.diamondsLeft;
        if (b >= RedKey && b <= BlueKey) ++map.keysLeft[b - RedKey];
        if (b == LaserSwitch) map.laserSwitchPos[laserSwitches++] = std::int16_t(j);
        if (b == ConveyorSwitch) map.conveyorSwitchPos[conveyorSwitches++] = std::int16_t(j);
        if (b == Target) map.targetPos[targets++] = std::int16_t(j);
        if ((b & kStartMarker) == kStartMarker) {
            map.cells[j] = b & kTileMask;
            map.playerPos[map.playerCount++] = std::int16_t(j);
        }
    }
    map.activePlayer = 0;
    map.moveCount = 0;
    map.undoCount = 0;
    lastConveyorCount = 0;
    lastLaserCount = 0;
    exitsOpen = 0;
    Laserbeam(kBeamsCast);
    shadow = map;
    return kLoadOk;
}
