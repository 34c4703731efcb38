#include "rules/laser.h"

#include "board/cells.h"

namespace {

// A cell stops a beam when its whole byte lies in 19..51: emitters, walls, doors, closed
// exits, and boxes on tiles 0-19 that carry no beam flag. A marked cell never stops one.
bool stopsBeam(std::uint8_t cell) {
    return cell >= LaserEmitter && cell <= 51;
}

void clearBeams(MapState& board, int cellCount) {
    for (int j = 0; j < cellCount; ++j) {
        if (board.cells[j] & kBeams) board.cells[j] &= 0x3F;
    }
}

// Marks cells from start on, stepping by step, until a cell stops the beam or the
// count of cells is used up.
void castRay(MapState& board, int start, int step, int count, std::uint8_t flag) {
    for (int j = start; count > 0; j += step, --count) {
        if (stopsBeam(board.cells[j])) return;
        board.cells[j] |= flag;
    }
}

void castBeams(MapState& board, int cellCount) {
    int width = board.width;
    int rows = board.height;
    for (int i = 0; i < cellCount; ++i) {
        if (board.cells[i] != LaserEmitter) continue;
        int column = i % width;
        int row = i / width;
        castRay(board, i - 1, -1, column, kBeamH);
        castRay(board, i + 1, +1, width - 1 - column, kBeamH);
        castRay(board, i - width, -width, row, kBeamV);
        castRay(board, i + width, +width, rows - 1 - row, kBeamV);
    }
}

} // namespace

void Laserbeam(MapState& board, unsigned mode) {
    int cellCount = boardCells(board);
    if (mode == kBeamsClear || mode == kBeamsRecompute) clearBeams(board, cellCount);
    if (mode == kBeamsCast || mode == kBeamsRecompute) castBeams(board, cellCount);
}
