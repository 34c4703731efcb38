#include "solver/bound.h"

#include <algorithm>
#include <array>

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
    return std::max(walksAndDetour(board), diamondTree(board));
}

int TurnBound::walksAndDetour(const MapState& board) const {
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

int TurnBound::diamondTree(const MapState& board) const {
    // The diamonds lying about, by their place in diamonds_; a map with more than the
    // room here goes without this part of the bound.
    constexpr std::size_t kMostDiamonds = 64;
    std::array<int, kMostDiamonds> lying{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < diamonds_.size(); ++i) {
        if ((board.cells[std::size_t(diamonds_[i].cell)] & kTileMask) != Diamond) continue;
        if (count == kMostDiamonds) return 0;
        lying[count++] = int(i);
    }
    if (count == 0 || int(count) != board.diamondsLeft) return 0;
    // Prim's tree, grown from the exits: nearest[j] is the fewest steps from the tree to
    // the j-th diamond lying about, -1 once it has joined.
    std::array<int, kMostDiamonds> nearest{};
    for (std::size_t j = 0; j < count; ++j) {
        nearest[j] = walk(exitDistance_, diamonds_[std::size_t(lying[j])].cell);
    }
    int total = 0;
    for (std::size_t joined = 0; joined < count; ++joined) {
        std::size_t next = count;
        for (std::size_t j = 0; j < count; ++j) {
            if (nearest[j] >= 0 && (next == count || nearest[j] < nearest[next])) next = j;
        }
        total += nearest[next];
        nearest[next] = -1;
        const std::vector<int>& from = diamonds_[std::size_t(lying[next])].distance;
        for (std::size_t j = 0; j < count; ++j) {
            if (nearest[j] >= 0)
                nearest[j] =
                    std::min(nearest[j], walk(from, diamonds_[std::size_t(lying[j])].cell));
        }
    }
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0) continue;
        int steps = walk(exitDistance_, pos);
        for (std::size_t j = 0; j < count; ++j) {
            steps = std::min(steps, walk(diamonds_[std::size_t(lying[j])].distance, pos));
        }
        total += steps + 1;
    }
    return std::min(total, kHopeless - 1);
}
