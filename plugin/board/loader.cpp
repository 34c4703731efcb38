/*
 * Finds a map chunk in a pack, walks its sub-chunks to a name and the grid, lets checkGrid vet the
 * grid, then copies it into the board, counting diamonds and keys and registering switches,
 * targets and player starts. why->kind is set before each stage, so an early return leaves the
 * stage that failed.
 */
#include "board/loader.h"

#include "board/gridcheck.h"

int loadMap(MapState& board, PackView pack, int number, MapProblem* why) {
    MapProblem problem{};
    // A local record stands in when no why is given, so later steps write through why
    // unconditionally.
    if (why == nullptr) why = &problem;
    *why = MapProblem{};
    // Position slots are emptied before the search, so a refused map also leaves them all -1.
    board.playerPos.fill(-1);
    board.laserSwitchPos.fill(-1);
    board.conveyorSwitchPos.fill(-1);
    board.targetPos.fill(-1);

    why->kind = MapProblem::kNotFound;
    if (pack.empty()) return kLoadNoSuchMap;
    Chunk chunk{};
    std::size_t at = 0;
    for (;; at = chunk.next) {
        if (!chunkAt(pack.data(), pack.size(), at, chunk) || chunk.type == kChunkEnd)
            return kLoadNoSuchMap;
        // With number 0 the first map chunk holding at least its number byte is taken.
        if (chunk.type == kChunkMap && chunk.length >= 1 &&
            (number == 0 || chunk.payload[0] == number)) {
            break;
        }
    }
    board.mapNumber = std::uint8_t(number);

    // The sub-chunks start after the map-number byte; a map chunk without a grid lets
    // the walk run on through the following chunks up to the end chunk.
    why->kind = MapProblem::kNoGrid;
    for (at = at + 4;; at = chunk.next) {
        if (!chunkAt(pack.data(), pack.size(), at, chunk) || chunk.type == kChunkEnd)
            return kLoadNoGrid;
        if (chunk.type == kChunkName) {
            // A name without a final NUL is ignored and the earlier mapName stays; a name that is
            // taken points into the pack bytes.
            if (chunk.length > 0 && chunk.payload[chunk.length - 1] == 0) {
                board.mapName = reinterpret_cast<const char*>(chunk.payload);
            }
        } else if (chunk.type == kChunkGrid) {
            break;
        }
    }
    why->kind = MapProblem::kBadGrid;
    why->grid = chunk;
    bool first = true;
    // Keeps only the first fault checkGrid reports; later ones are dropped.
    auto firstFault = [&](GridFault fault, int cell) {
        if (!first) return;
        first = false;
        why->fault = fault;
        why->cell = cell;
    };
    if (!checkGrid(chunk.payload, chunk.length, firstFault)) return kLoadNoGrid;
    *why = MapProblem{};

    board.width = chunk.payload[0];
    board.height = chunk.payload[1];
    board.playerCount = 0;
    board.diamondsLeft = 0;
    board.keysLeft.fill(0);
    int laserSwitches = 0, conveyorSwitches = 0, targets = 0;
    int cellCount = board.width * board.height;
    for (int j = 0; j < cellCount; ++j) {
        std::uint8_t b = chunk.payload[2 + j];
        board.cells[j] = b;
        // Each test sees the whole byte: an item under a box or a start marker is
        // neither counted nor registered.
        if (b == Diamond) ++board.diamondsLeft;
        if (isKey(b)) ++board.keysLeft[keyColour(b)];
        if (b == LaserSwitch) board.laserSwitchPos[laserSwitches++] = std::int16_t(j);
        if (b == ConveyorSwitch) board.conveyorSwitchPos[conveyorSwitches++] = std::int16_t(j);
        if (b == Target) board.targetPos[targets++] = std::int16_t(j);
        // Example: 0xE1 leaves Floor (0x01) in the cell and records j as the next player's start,
        // so players are numbered in the row-major order of their markers.
        if ((b & kStartMarker) == kStartMarker) {
            board.cells[j] = b & kTileMask;
            board.playerPos[board.playerCount++] = std::int16_t(j);
        }
    }
    board.activePlayer = 0;
    board.moveCount = 0;
    board.undoCount = 0;
    return kLoadOk;
}
