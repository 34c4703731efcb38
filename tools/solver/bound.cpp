#include "solver/bound.h"

#include <algorithm>

#include "board/cells.h"
#include "solver/analysis.h"

using analysis::kFar;
using analysis::walk;

TurnBound::TurnBound(const MapState& start, const MapFacts& facts) {
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        if ((start.cells[std::size_t(cell)] & kTileMask) == Diamond) {
            diamonds_.push_back({cell, playerWalk(start, facts, {cell})});
        }
    }
    exitDistance_ = playerWalk(start, facts, facts.exitCells);
}

int TurnBound::operator()(const MapState& board) const {
    // Every player on the board: the walk to the nearest exit and the turn of leaving.
    int players = 0;
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0) continue;
        int steps = walk(exitDistance_, pos);
        if (steps >= kFar) return kHopeless;
        players += steps + 1;
    }
    if (board.diamondsLeft == 0) return players;
    // The detour of the player who fetches a diamond: to it, then to an exit, instead of
    // straight to an exit. When more diamonds lie about than are still needed, any one of
    // them will do, so the smallest detour counts; otherwise each is needed, and the
    // largest counts.
    int lying = 0, smallest = kHopeless, largest = 0;
    for (const Lying& diamond : diamonds_) {
        if ((board.cells[std::size_t(diamond.cell)] & kTileMask) != Diamond) continue;
        ++lying;
        int detour = kHopeless;
        for (std::int16_t pos : board.playerPos) {
            if (pos < 0) continue;
            int there = walk(diamond.distance, pos);
            if (there >= kFar) continue;
            detour = std::min(detour,
                              there + walk(exitDistance_, diamond.cell) - walk(exitDistance_, pos));
        }
        smallest = std::min(smallest, detour);
        largest = std::max(largest, detour);
    }
    if (lying == 0) return kHopeless; // diamonds still counted, none left to pick up
    int detour = lying > board.diamondsLeft ? smallest : largest;
    return detour >= kHopeless ? kHopeless : players + detour;
}
