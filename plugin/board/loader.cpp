#include "board/loader.h"

#include "board/pack.h"

// kMapOk when the grid fits the record: at least one cell and at most 600, within the
// chunk, no cell of code 30 or 31, one to four start markers, at most 4 switches of a
// kind and 50 targets. Otherwise the first of these that fails.
static MapProblem checkGrid(const Chunk& grid) {
    MapProblem problem{};
    if (grid.length < 2) {
        problem.kind = MapProblem::kNoSize;
        return problem;
    }
    problem.width = grid.payload[0];
    problem.height = grid.payload[1];
    int cellCount = problem.width * problem.height;
    if (cellCount == 0 || cellCount > kMaxCells || grid.length < 2 + std::size_t(cellCount)) {
        problem.kind = cellCount == 0         ? MapProblem::kNoCells
                       : cellCount > kMaxCells ? MapProblem::kTooManyCells
                                               : MapProblem::kGridShort;
        problem.count = problem.kind == MapProblem::kGridShort ? int(grid.length - 2) : cellCount;
        return problem;
    }
    int markers = 0, laserSwitches = 0, conveyorSwitches = 0, targets = 0;
    for (int j = 0; j < cellCount; ++j) {
        std::uint8_t b = grid.payload[2 + j];
        if ((b & kTileMask) >= kTileCount) {
            problem.kind = MapProblem::kBadTile;
            problem.count = b & kTileMask;
            problem.column = j % problem.width;
            problem.row = j / problem.width;
            return problem;
        }
        markers += (b & kStartMarker) == kStartMarker;
        laserSwitches += b == LaserSwitch;
        conveyorSwitches += b == ConveyorSwitch;
        targets += b == Target;
    }
    const struct {
        bool fails;
        MapProblem::Kind kind;
        int count;
    } limits[] = {
        {markers == 0, MapProblem::kNoStart, 0},
        {markers > kMaxPlayers, MapProblem::kTooManyStarts, markers},
        {laserSwitches > kMaxSwitches, MapProblem::kTooManyLaserSwitches, laserSwitches},
        {conveyorSwitches > kMaxSwitches, MapProblem::kTooManyConveyorSwitches, conveyorSwitches},
        {targets > kMaxTargets, MapProblem::kTooManyTargets, targets},
    };
    for (const auto& limit : limits) {
        if (limit.fails) {
            problem.kind = limit.kind;
            problem.count = limit.count;
            return problem;
        }
    }
    return problem;
}

int loadMap(MapState& board, int number, MapProblem* why) {
    MapProblem problem{};
    if (why == nullptr) why = &problem;
    *why = MapProblem{};
    board.playerPos.fill(-1);
    board.laserSwitchPos.fill(-1);
    board.conveyorSwitchPos.fill(-1);
    board.targetPos.fill(-1);

    why->kind = MapProblem::kNotFound;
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
    board.mapNumber = std::uint8_t(number);

    // The sub-chunks start after the map-number byte; a map chunk without a grid lets
    // the walk run on through the following chunks up to the end chunk.
    why->kind = MapProblem::kNoGrid;
    for (at = at + 4;; at = chunk.next) {
        if (!chunkAt(data, dataSize, at, chunk) || chunk.type == kChunkEnd) return kLoadNoGrid;
        if (chunk.type == kChunkName) {
            if (chunk.length > 0 && chunk.payload[chunk.length - 1] == 0) {
                board.mapName = reinterpret_cast<const char*>(chunk.payload);
            }
        } else if (chunk.type == kChunkGrid) {
            break;
        }
    }
    *why = checkGrid(chunk);
    if (why->kind != MapProblem::kMapOk) return kLoadNoGrid;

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
