// The move check: whether a step is possible, judged along the whole path that the step
// sets in motion (a pushed box, conveyors, players, beams, tiles).
#pragma once

#include "board/mapstate.h"

// Results of check_mazetile.
inline constexpr int kStepFree = 0;
inline constexpr int kStepBlocked = 1;

// Whether a step from position (a cell on board, the mover's cell) by step (+1 right,
// -1 left, +width down, -width up) is free (0) or blocked (1). pushing is 1 when the mover
// is already a pushed box; the turn passes 0. On a board one column wide a step of +1 or
// -1 is taken as down or up (there is no column beside it).
int check_mazetile(const MapState& board, int position, int step, int pushing);
