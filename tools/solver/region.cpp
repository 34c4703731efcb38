#include "solver/region.h"

#include <cstring>

std::string walkTo(const Region& region, std::size_t index) {
    std::string walk;
    for (std::size_t at = index; at > 0; at = std::size_t(region.from[at])) {
        walk += region.move[at];
    }
    return {walk.rbegin(), walk.rend()};
}

bool settledOffSwitches(const MapState& board, const RuleState& rules) {
    // The pass reads the players only as weights on the switches; a player on quiet ground
    // weighs on none, as one off the board.
    MapState passed = board;
    RuleState after = rules;
    int active = board.activePlayer;
    if (active < kMaxPlayers) passed.playerPos[std::size_t(active)] = -1;
    processTiles(passed, after);
    return std::memcmp(passed.cells.data(), board.cells.data(), std::size_t(boardCells(board))) ==
               0 &&
           after.lastLaserCount == rules.lastLaserCount &&
           after.lastConveyorCount == rules.lastConveyorCount && after.exitsOpen == rules.exitsOpen;
}
