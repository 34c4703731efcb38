/*
 * Rebuilds the moves of a region cell's quiet walk by following its from links back to the first
 * cell.
 */
#include "solver/region.h"

std::string walkTo(const Region& region, std::size_t index) {
    std::string walk;
    for (std::size_t at = index; at > 0; at = std::size_t(region.from[at])) {
        walk += region.move[at];
    }
    // Moves were gathered last first: if cell 2 came from 1 by 'r' and 1 from 0 by 'u', the loop
    // collects "ru", and reversing it gives "ur".
    return {walk.rbegin(), walk.rend()};
}
