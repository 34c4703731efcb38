// Shorter solutions: a solution that the search found is walked again, and wherever a few
// turns lead from a state on its way to a state further on than its own turns do, or to
// the end, those turns take the place of the stretch between.
#pragma once

#include <cstddef>
#include <string>

#include "board/mapstate.h"
#include "rules/update.h"
#include "solver/clock.h"
#include "solver/tuning.h"

// A solution of the map that start and rules describe, no longer than moves (a solution of
// it) and usually shorter: turns that lead back to a state seen before on the way are left
// out, and from each state on the way a small breadth-first search through the game's own
// turn (at most states states a look) looks for a shorter way to a state further on. Stops
// looking when clock reaches deadline (seconds) and keeps the rest of moves as it is. The result is
// replayed: moves itself when it does not solve the map.
std::string shortenSolution(const MapState& start, const RuleState& rules, const std::string& moves,
                            const SolveClock& clock, double deadline,
                            std::size_t states = tuning::kShortcutStates,
                            std::size_t regions = tuning::kShortcutRegions);
