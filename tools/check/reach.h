// What can never happen on a map, read off the solver's map analysis: boxes and targets
// that never meet, exits, keys and diamonds that no player reaches, players who never
// reach an exit, and targets that do not count because something starts on them.
#pragma once

#include "board/mapstate.h"
#include "check.h"

namespace check {

// Warns of each of them on the map as it starts (as startMap leaves it), a cell at a
// time. Each warning is certain: the analysis allows more than play ever reaches, never
// less, so what it finds out of reach is out of reach in every game.
void reachWarnings(const MapState& start, const Warn& warn);

} // namespace check
