#include "rules/movecheck.h"

#include <array>

#include "board/cells.h"

namespace {

// Who may enter a tile: a player, a pushed box. Conveyors lead on and are handled apart;
// codes 30 and 31 are no tiles and let nothing in.
struct Entry {
    bool player;
    bool box;
};

constexpr std::array<Entry, 32> kEntry = [] {
    std::array<Entry, 32> entry{};
    for (int tile : {Hole, Floor, FilledHole, CrumblingFloor, CrackedFloor, LaserSwitch,
                     ConveyorSwitch, Target}) {
        entry[tile] = {true, true};
    }
    for (int tile : {OpenExit, Diamond, RedKey, GreenKey, YellowKey, BlueKey, Ledge}) {
        entry[tile] = {true, false};
    }
    return entry;
}();
static_assert(!kEntry[Wall].player && !kEntry[ClosedExit].player && !kEntry[LaserEmitter].box);
static_assert(kEntry[Ledge].player && !kEntry[Ledge].box && kEntry[Target].box);

bool playerOn(const MapState& board, int cell) {
    for (std::int16_t pos : board.playerPos) {
        if (pos == cell) return true;
    }
    return false;
}

// The direction of a step on board; false for anything but the four steps.
bool directionOfStep(const MapState& board, int step, Dir& dir) {
    int width = board.width;
    if (step == width)
        dir = Dir::Down;
    else if (step == -width)
        dir = Dir::Up;
    else if (step == 1)
        dir = Dir::Right;
    else if (step == -1)
        dir = Dir::Left;
    else
        return false;
    return true;
}

} // namespace

int check_mazetile(const MapState& board, int position, int step, int pushing) {
    int cellCount = boardCells(board);
    Dir dir{};
    if (position < 0 || position >= cellCount || !directionOfStep(board, step, dir))
        return kStepBlocked;
    bool box = pushing != 0;
    // Each stage moves onto a box or a conveyor; a walk that does not end within two
    // stages per cell runs round a ring of conveyors for ever, and such a step is refused.
    for (int stage = 0; stage < 2 * cellCount + 2; ++stage) {
        int next = neighbour(board, position, dir);
        if (next < 0 || playerOn(board, next)) return kStepBlocked;
        std::uint8_t cell = board.cells[next];
        if (cell & kBox) {
            if (box) return kStepBlocked; // never two boxes in a row
            box = true;
            position = next;
            continue;
        }
        if ((cell & kBeams) && !box) return kStepFree; // a player may walk into a beam
        int tile = cell & kTileMask;
        if (conveyorDirection(tile, dir)) {
            position = next;
            continue;
        }
        const Entry& entry = kEntry[tile];
        return (box ? entry.box : entry.player) ? kStepFree : kStepBlocked;
    }
    return kStepBlocked;
}
