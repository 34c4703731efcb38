#include "reach.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/cells.h"
#include "solver/mapfacts.h"

namespace check {

namespace {

const char* const kColours[] = {"red", "green", "yellow", "blue"};

bool isRegisteredTarget(const MapState& start, int cell) {
    return std::find(start.targetPos.begin(), start.targetPos.end(), cell) != start.targetPos.end();
}

bool isPlayerStart(const MapState& start, int cell) {
    return std::find(start.playerPos.begin(), start.playerPos.end(), cell) != start.playerPos.end();
}

// The game opens the exits once a box stands on every target it registered when the map
// was loaded, and it registers only the targets that start empty.
void targetsThatDoNotCount(const MapState& start, int cellCount, const Warn& warn) {
    for (int cell = 0; cell < cellCount; ++cell) {
        std::uint8_t byte = start.cells[std::size_t(cell)];
        if ((byte & kTileMask) != Target || isRegisteredTarget(start, cell)) continue;
        const char* what = (byte & kBox)                ? "a box starts"
                           : isPlayerStart(start, cell) ? "a player starts"
                                                        : "a beam flag starts";
        warn(cell, std::string(what) +
                       " on this target, so it does not count toward opening the exits: the "
                       "game counts only the targets that start empty");
    }
}

// Whether a box on cell can ever be moved onto a cell that can be an open hole, which
// it may be meant to fill.
bool mayFillAHole(const MapFacts& facts, int cell) {
    const std::vector<std::uint64_t>& reach = facts.boxReach[std::size_t(cell)];
    for (int to = 0; to < facts.cellCount; ++to) {
        bool reached = (reach[std::size_t(to) / 64] >> (to % 64)) & 1u;
        if (reached && facts.cells[std::size_t(to)].canHaveTile(Hole)) return true;
    }
    return false;
}

// Boxes that never reach a target, and targets that no box reaches.
void boxesAndTargets(const MapState& start, const MapFacts& facts, const Warn& warn) {
    if (facts.targets.empty()) return;
    std::vector<int> boxes;
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        if (start.cells[std::size_t(cell)] & kBox) boxes.push_back(cell);
    }
    for (int box : boxes) {
        // A box on a hole sinks into it in the first turn; a box that can reach a hole
        // may be there to fill it.
        if (facts.cells[std::size_t(box)].boxToTarget >= 0 || mayFillAHole(facts, box)) continue;
        warn(box, "this box can never reach a target");
    }
    // Without a box, every target stays empty: the exits' own warning says so.
    if (boxes.empty()) return;
    for (std::size_t t = 0; t < facts.targets.size(); ++t) {
        bool reached = false;
        for (int box : boxes) reached = reached || facts.toTarget[t][std::size_t(box)] >= 0;
        if (!reached)
            warn(facts.targets[t], "no box can ever reach this target: the exits never open");
    }
}

// Exits, keys and diamonds that no player reaches, and players who reach no exit.
void playersReach(const MapState& start, const MapFacts& facts, const Warn& warn) {
    std::vector<int> starts;
    for (std::int16_t pos : start.playerPos) {
        if (pos >= 0) starts.push_back(pos);
    }
    std::vector<int> reached = playerWalk(start, facts, starts);
    auto unreached = [&](int cell) { return reached[std::size_t(cell)] < 0; };
    for (int cell : facts.exitCells) {
        if (unreached(cell)) warn(cell, "no player can reach this exit");
    }
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        std::uint8_t byte = start.cells[std::size_t(cell)];
        // What a box stands on is not picked up.
        if ((byte & kBox) || !unreached(cell)) continue;
        int tile = byte & kTileMask;
        if (tile == Diamond) warn(cell, "no player can reach this diamond");
        if (isKey(tile))
            warn(cell,
                 std::string("no player can reach this ") + kColours[keyColour(tile)] + " key");
    }
    // Without an exit the map's own warning says it can never be solved.
    if (facts.exitCells.empty()) return;
    for (int pos : starts) {
        std::vector<int> own = playerWalk(start, facts, {pos});
        bool out = std::any_of(facts.exitCells.begin(), facts.exitCells.end(),
                               [&](int exit) { return own[std::size_t(exit)] >= 0; });
        if (!out) warn(pos, "this player is walled in: it can never reach an exit");
    }
}

} // namespace

void reachWarnings(const MapState& start, const Warn& warn) {
    MapFacts facts = analyseMap(start, FactsDepth::Plain);
    targetsThatDoNotCount(start, facts.cellCount, warn);
    boxesAndTargets(start, facts, warn);
    playersReach(start, facts, warn);
}

} // namespace check
