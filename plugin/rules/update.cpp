#include "rules/update.h"

#include <array>

#include "board/cells.h"
#include "rules/laser.h"

namespace {

// Forces the next laser-switch comparison to see a change.
constexpr std::uint8_t kLaserCountForced = 255;

// A door (whole byte 21-28) opens when every key of its colour has been collected.
void openDoors(MapState& board, RuleState& rules, int cellCount) {
    for (int j = 0; j < cellCount; ++j) {
        std::uint8_t cell = board.cells[j];
        if (!isDoor(cell)) continue;
        if (board.keysLeft[doorColour(cell)] != 0) continue;
        board.cells[j] = Floor;
        rules.lastLaserCount = kLaserCountForced;
    }
}

// A box on a hole that carries no horizontal beam sinks: the hole becomes a filled hole
// (keeping a vertical beam flag) and the beams find their new way.
bool sinkBox(MapState& board, int cell) {
    std::uint8_t byte = board.cells[cell];
    if (byte != (Hole | kBox) && byte != (Hole | kBox | kBeamV)) return false;
    board.cells[cell] = std::uint8_t(FilledHole | (byte & kBeamV));
    Laserbeam(board, kBeamsRecompute);
    return true;
}

// A box on a plain conveyor (no beam flag) rides one cell on. The destination is or-ed
// with the box flag whatever it holds; a box that lands on a plain hole sinks at once.
// A conveyor pointing off the board holds its box where it is: no event.
bool carryBox(MapState& board, int cell) {
    std::uint8_t byte = board.cells[cell];
    Dir dir{};
    if ((byte & ~kTileMask) != kBox || !conveyorDirection(byte & kTileMask, dir)) return false;
    int destination = neighbour(board, cell, dir);
    if (destination < 0) return false;
    board.cells[cell] = byte & kTileMask;
    board.cells[destination] |= kBox;
    if (board.cells[destination] == (Hole | kBox)) board.cells[destination] = FilledHole;
    if (board.cells[destination] & kBeams) Laserbeam(board, kBeamsRecompute);
    return true;
}

// The first box event from index 0 upward, and no other in this pass.
void oneBoxEvent(MapState& board, int cellCount) {
    for (int j = 0; j < cellCount; ++j) {
        if (sinkBox(board, j) || carryBox(board, j)) return;
    }
}

// Boxes and players on the registered switches of one kind.
template <std::size_t N>
std::uint8_t occupancy(const MapState& board, const std::array<std::int16_t, N>& switches,
                       int cellCount) {
    int count = 0;
    for (std::int16_t pos : switches) {
        if (pos < 0 || pos >= cellCount) continue;
        if (board.cells[pos] & kBox) ++count;
        for (std::int16_t player : board.playerPos) count += player == pos;
    }
    return std::uint8_t(count);
}

// Lasers off while an odd number stands on the laser switches, on while an even one.
void laserSwitches(MapState& board, RuleState& rules, int cellCount) {
    std::uint8_t count = occupancy(board, board.laserSwitchPos, cellCount);
    if (count == rules.lastLaserCount) return;
    rules.lastLaserCount = count;
    Laserbeam(board, count % 2 != 0 ? kBeamsClear : kBeamsCast);
}

// Every change on the conveyor switches reverses every conveyor, flags kept.
void conveyorSwitches(MapState& board, RuleState& rules, int cellCount) {
    std::uint8_t count = occupancy(board, board.conveyorSwitchPos, cellCount);
    if (count == rules.lastConveyorCount) return;
    rules.lastConveyorCount = count;
    for (int j = 0; j < cellCount; ++j) {
        int tile = board.cells[j] & kTileMask;
        Dir dir{};
        if (!conveyorDirection(tile, dir)) continue;
        board.cells[j] = std::uint8_t((board.cells[j] & ~kTileMask) | reversedConveyor(tile));
    }
}

void replaceWholeBytes(MapState& board, int cellCount, std::uint8_t from, std::uint8_t to) {
    for (int j = 0; j < cellCount; ++j) {
        if (board.cells[j] == from) board.cells[j] = to;
    }
}

// Exits close when a registered target loses its box and open when all carry one.
void targetsAndExits(MapState& board, RuleState& rules, int cellCount) {
    int registered = 0, covered = 0;
    for (std::int16_t pos : board.targetPos) {
        if (pos < 0 || pos >= cellCount) continue;
        ++registered;
        covered += (board.cells[pos] & kBox) != 0;
    }
    if (covered < registered && rules.exitsOpen == 1) {
        rules.exitsOpen = 0;
        replaceWholeBytes(board, cellCount, OpenExit, ClosedExit);
    }
    if (covered == registered && rules.exitsOpen == 0) {
        rules.exitsOpen = 1;
        replaceWholeBytes(board, cellCount, ClosedExit, OpenExit);
    }
}

} // namespace

void processTiles(MapState& board, RuleState& rules) {
    int cellCount = boardCells(board);
    openDoors(board, rules, cellCount);
    oneBoxEvent(board, cellCount);
    laserSwitches(board, rules, cellCount);
    conveyorSwitches(board, rules, cellCount);
    targetsAndExits(board, rules, cellCount);
}
