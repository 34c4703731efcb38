#include "solver/ties.h"

#include "board/cells.h"
#include "board/tiles.h"

#include <utility>

std::uint64_t mixBits(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::vector<std::uint64_t> cellTies(const MapState& start, const MapFacts& facts) {
    // The sources a cell is measured from, a kind each: the exits, the players' starts,
    // the boxes' starts and the targets. The walk from each source counts on its own, as
    // one of a set (the sum of mixed values does not depend on the sources' order).
    std::vector<std::pair<int, std::uint64_t>> sources;
    for (int cell : facts.exitCells) sources.emplace_back(cell, 1);
    for (std::int16_t pos : start.playerPos) {
        if (pos >= 0 && pos < facts.cellCount) sources.emplace_back(pos, 2);
    }
    for (int cell : facts.boxCells) {
        if (start.cells[std::size_t(cell)] & kBox) sources.emplace_back(cell, 3);
    }
    for (int cell : facts.targets) sources.emplace_back(cell, 4);
    std::vector<std::uint64_t> ties(std::size_t(facts.cellCount));
    for (std::size_t cell = 0; cell < ties.size(); ++cell) {
        // A conveyor's direction and a door's bars turn with the board: only the kind counts.
        int tile = start.cells[cell] & kTileMask;
        Dir carries = Dir::Up;
        if (conveyorDirection(tile, carries)) tile = ConveyorUp;
        if (isDoor(tile)) tile = 32 + doorColour(tile);
        ties[cell] = mixBits(std::uint64_t(tile));
    }
    for (const auto& source : sources) {
        std::vector<int> walk = playerWalk(start, facts, {source.first});
        for (std::size_t cell = 0; cell < ties.size(); ++cell)
            ties[cell] += mixBits((source.second << 32) + std::uint64_t(walk[cell] + 1));
    }
    for (std::uint64_t& tie : ties) tie = mixBits(tie);
    return ties;
}
