#include "rules/laser.h"

#include "board/mapstate.h"

// A cell stops a beam when its whole byte lies in 19..51: emitters, walls, doors, closed
// exits, and boxes on tiles 0-19 that carry no beam flag. A marked cell never stops one.
static bool stopsBeam(std::uint8_t cell) {
    return cell >= LaserEmitter && cell <= 51;
}

static void clearBeams(int cellCount) {
    for (int j = 0; j < cellCount; ++j) {
        if (map.cells[j] & kBeams) map.cells[j] &= 0x3F;
    }
}

// Marks cells from start on, stepping by step, until a cell stops the beam or the
// count of cells is used up.
static void castRay(int start, int step, int count, std::uint8_t flag) {
    for (int j = start; count > 0; j += step, --count) {
        if (stopsBeam(map.cells[j])) return;
        map.cells[j] |= flag;
    }
}

static void castBeams(int width, int cellCount) {
    for (int i = 0; i < cellCount; ++i) {
        if (map.cells[i] != LaserEmitter) continue;
        int column = i % width;
        int row = i / width;
        int rows = cellCount / width;
        castRay(i - 1, -1, column, kBeamH);
        castRay(i + 1, +1, width - 1 - column, kBeamH);
        castRay(i - width, -width, row, kBeamV);
        castRay(i + width, +width, rows - 1 - row, kBeamV);
    }
}

void Laserbeam(unsigned mode) {
    int width = map.width;
    int cellCount = width * map.height;
    if (cellCount > kMaxCells) cellCount = 0; // not a board the loader would accept
    if (mode == kBeamsClear || mode == kBeamsRecompute) clearBeams(cellCount);
    if (mode == kBeamsCast || mode == kBeamsRecompute) {
        if (cellCount > 0) castBeams(width, cellCount);
    }
}
