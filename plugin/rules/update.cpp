#include "rules/update.h"

#include <array>
#include <cstring>

#include "board/cells.h"
#include "rules/laser.h"

namespace {

// Forces the next laser-switch comparison to see a change.
constexpr std::uint8_t kLaserCountForced = 255;

// The passes look at eight cell bytes at once to skip the many that cannot matter.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// Whether any of the eight bytes in word carries a box.
constexpr bool anyBox(std::uint64_t word) {
    return (word & (kBox * kEveryByte)) != 0;
}

// Whether any of the eight bytes in word is a whole door byte (DoorRedA to DoorBlueB): a
// byte's top bit comes out set where its low seven bits reach DoorRedA but not beyond
// DoorBlueB and it has no top bit of its own. No sum carries into the next byte.
constexpr bool anyDoor(std::uint64_t word) {
    std::uint64_t low = word & (0x7F * kEveryByte);
    std::uint64_t reached = low + (0x80 - DoorRedA) * kEveryByte;
    std::uint64_t beyond = low + (0x7F - DoorBlueB) * kEveryByte;
    return (reached & ~beyond & ~word & (0x80 * kEveryByte)) != 0;
}

// Every byte value at each of the eight places, among bytes that are no doors (from just
// below and above the doors to all bits set): the word tests agree with the byte tests.
constexpr bool wordTestsAgree() {
    for (std::uint64_t filler : {std::uint64_t(0), std::uint64_t(DoorRedA - 1),
                                 std::uint64_t(DoorBlueB + 1), std::uint64_t(0xDF)}) {
        for (int place = 0; place < 8; ++place) {
            for (int byte = 0; byte < 256; ++byte) {
                std::uint64_t word = filler * kEveryByte;
                word &= ~(std::uint64_t(0xFF) << (8 * place));
                word |= std::uint64_t(byte) << (8 * place);
                if (anyDoor(word) != isDoor(byte)) return false;
                if (anyBox(word) != ((byte & kBox) != 0)) return false;
            }
        }
    }
    return true;
}
static_assert(wordTestsAgree());

// The first cell from j on that may matter: the start of the first eight cells for which
// may holds, or of the last few cells; cellCount when none is left.
int nextCandidate(const MapState& board, int j, int cellCount, bool (*may)(std::uint64_t)) {
    for (; j + 8 <= cellCount; j += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, board.cells.data() + j, 8);
        if (may(word)) return j;
    }
    return j;
}

// A door (whole byte 21-28) opens when every key of its colour has been collected.
void openDoors(MapState& board, RuleState& rules, int cellCount) {
    if (board.keysLeft[0] && board.keysLeft[1] && board.keysLeft[2] && board.keysLeft[3]) return;
    for (int j = nextCandidate(board, 0, cellCount, anyDoor); j < cellCount;
         j = nextCandidate(board, j + 1, cellCount, anyDoor)) {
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
    for (int j = nextCandidate(board, 0, cellCount, anyBox); j < cellCount;
         j = nextCandidate(board, j + 1, cellCount, anyBox)) {
        if (!(board.cells[j] & kBox)) continue; // both events need a box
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
    // Unused slots hold -1: when every slot is negative, no target is registered.
    std::int16_t everySlot = -1;
    for (std::int16_t pos : board.targetPos) everySlot &= pos;
    bool allCovered = true; // the first registered target without a box settles it
    for (std::int16_t pos : board.targetPos) {
        if (everySlot < 0) break;
        if (pos < 0 || pos >= cellCount) continue;
        if (!(board.cells[pos] & kBox)) {
            allCovered = false;
            break;
        }
    }
    if (!allCovered && rules.exitsOpen == 1) {
        rules.exitsOpen = 0;
        replaceWholeBytes(board, cellCount, OpenExit, ClosedExit);
    }
    if (allCovered && rules.exitsOpen == 0) {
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
