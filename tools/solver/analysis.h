// Private to the analysis of a map (mapfacts, pruning, holeways, guesses, bound): the few
// small helpers that more than one of them needs. The search does not include it.
#pragma once

#include <array>
#include <vector>

#include "board/cells.h"
#include "solver/mapfacts.h"

namespace analysis {

inline constexpr std::array<Dir, 4> kDirs = {Dir::Up, Dir::Down, Dir::Left, Dir::Right};

// The distance taken for a walk that leads nowhere.
inline constexpr int kFar = 1000;

// The steps of a walk (playerWalk's answer) to cell; kFar where none leads.
inline int walk(const std::vector<int>& steps, int cell) {
    if (cell < 0 || std::size_t(cell) >= steps.size() || steps[std::size_t(cell)] < 0) return kFar;
    return steps[std::size_t(cell)];
}

// Whether the box on cell stands on a hole: it is no box for good, for it sinks into the
// hole in a coming pass (or is pushed on before it does, while another box sinks first).
inline bool onHole(const MapState& board, int cell) {
    return (board.cells[std::size_t(cell)] & kTileMask) == Hole;
}

// Whether some cell shows an open exit: then the targets need not be filled for the map to
// be solved.
inline bool exitShowsOpen(const MapFacts& facts, const MapState& board) {
    for (int cell : facts.exitCells) {
        if ((board.cells[std::size_t(cell)] & kTileMask) == OpenExit) return true;
    }
    return false;
}

inline bool isConveyor(int tile) {
    Dir dir{};
    return conveyorDirection(tile, dir);
}

// The directions in which the conveyors that a cell can show carry.
std::vector<Dir> conveyorDirs(const CellFacts& facts);

// Marks in walked the cells the players can walk to now, boxes as walls; queue is room to
// work in.
void markWalks(const MapFacts& facts, const MapState& board, std::vector<char>& walked,
               std::vector<int>& queue);

// Whether the box on cell can never move again (boxFrozen), with walked marking where the
// players walk now (markWalks). With deadAhead, a push onto a cell from which no box reaches
// a target counts as none (boxStuck).
bool frozenOn(const MapFacts& facts, const MapState& board, int cell,
              const std::vector<char>& walked, bool deadAhead);

} // namespace analysis
