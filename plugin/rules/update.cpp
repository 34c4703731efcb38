#include "rules/update.h"

#include <array>

#include "board/mapstate.h"
#include "rules/direction.h"
#include "rules/laser.h"

std::uint8_t lastLaserCount = 0;
std::uint8_t lastConveyorCount = 0;
std::uint8_t exitsOpen = 0;

namespace {

// Forces the next laser-switch comparison to see a change.
constexpr std::uint8_t kLaserCountForced = 255;

// A door (whole byte 21-28) opens when every key of its colour has been collected.
void openDoors(int cellCount) {
    for (int j = 0; j < cellCount; ++j) {
        std::uint8_t cell = map.cells[j];
        if (cell < DoorRedA || cell > DoorBlueB) continue;
        if (map.keysLeft[(cell - DoorRedA) / 2] != 0) continue;
        map.cells[j] = Floor;
        lastLaserCount = kLaserCountForced;
    }
}

// A box on a hole that carries no horizontal beam sinks: the hole becomes a filled hole
// (keeping a vertical beam flag) and the beams find their new way.
bool sinkBox(int cell) {
    std::uint8_t byte = map.cells[cell];
    if (byte != (Hole | kBox) && byte != (Hole | kBox | kBeamV)) return false;
    map.cells[cell] = std::uint8_t(FilledHole | (byte & kBeamV));
    Laserbeam(kBeamsRecompute);
    return true;
}

// A box on a plain conveyor (no beam flag) rides one cell on. The destination is or-ed
// with the box flag whatever it holds; a box that lands on a plain hole sinks at once.
// A conveyor pointing off the board holds its box where it is: no event.
bool carryBox(int cell) {
    std::uint8_t byte = map.cells[cell];
    Dir dir{};
    if ((byte & ~kTileMask) != kBox || !conveyorDirection(byte & kTileMask, dir)) return false;
    int destination = neighbour(cell, dir);
    if (destination < 0) return false;
    map.cells[cell] = byte & kTileMask;
    map.cells[destination] |= kBox;
    if (map.cells[destination] == (Hole | kBox)) map.cells[destination] = FilledHole;
    if (map.cells[destination] & kBeams) Laserbeam(kBeamsRecompute);
    return true;
}

// The first box event from index 0 upward, and no other in this pass.
void oneBoxEvent(int cellCount) {
    for (int j = 0; j < cellCount; ++j) {
        if (sinkBox(j) || carryBox(j)) return;
    }
}

// Boxes and players on the registered switches of one kind.
template <std::size_t N>
std::uint8_t occupancy(const std::array<std::int16_t, N>& switches, int cellCount) {
    int count = 0;
    for (std::int16_t pos : switches) {
        if (pos < 0 || pos >= cellCount) continue;
        if (map.cells[pos] & kBox) ++count;
        for (std::int16_t player : map.playerPos) count += player == pos;
    }
    return std::uint8_t(count);
}

// Lasers off while an odd number stands on the laser switches, on while an even one.
void laserSwitches(int cellCount) {
    std::uint8_t count = occupancy(map.laserSwitchPos, cellCount);
    if (count == lastLaserCount) return;
    lastLaserCount = count;
    Laserbeam(count % 2 != 0 ? kBeamsClear : kBeamsCast);
}

// Every change on the conveyor switches reverses every conveyor, flags kept.
void conveyorSwitches(int cellCount) {
    std::uint8_t count = occupancy(map.conveyorSwitchPos, cellCount);
    if (count == lastConveyorCount) return;
    lastConveyorCount = count;
    for (int j = 0; j < cellCount; ++j) {
        int tile = map.cells[j] & kTileMask;
        Dir dir{};
        if (!conveyorDirection(tile, dir)) continue;
        // Up and down, left and right are neighbouring codes: 11<->12, 13<->14.
        int reversed = tile == ConveyorUp     ? ConveyorDown
                       : tile == ConveyorDown ? ConveyorUp
                       : tile == ConveyorLeft ? ConveyorRight
                                              : ConveyorLeft;
        map.cells[j] = std::uint8_t((map.cells[j] & ~kTileMask) | reversed);
    }
}

void replaceWholeBytes(int cellCount, std::uint8_t from, std::uint8_t to) {
    for (int j = 0; j < cellCount; ++j) {
        if (map.cells[j] == from) map.cells[j] = to;
    }
}

// Exits close when a registered target loses its box and open when all carry one.
void targetsAndExits(int cellCount) {
    int registered = 0, covered = 0;
    for (std::int16_t pos : map.targetPos) {
        if (pos < 0 || pos >= cellCount) continue;
        ++registered;
        covered += (map.cells[pos] & kBox) != 0;
    }
    if (covered < registered && exitsOpen == 1) {
        exitsOpen = 0;
        replaceWholeBytes(cellCount, OpenExit, ClosedExit);
    }
    if (covered == registered && exitsOpen == 0) {
        exitsOpen = 1;
        replaceWholeBytes(cellCount, ClosedExit, OpenExit);
    }
}

} // namespace

void processTiles() {
    int cellCount = boardCells();
    openDoors(cellCount);
    oneBoxEvent(cellCount);
    laserSwitches(cellCount);
    conveyorSwitches(cellCount);
    targetsAndExits(cellCount);
}
