// Starting a map: loading it and setting the rules up to play it.
#pragma once

#include "board/chunk.h"
#include "board/mapstate.h"
#include "rules/update.h"

// Loads map number of pack into board (loadMap) and, when it loads, makes it
// ready to play: the update pass's memory rules back to zero, the first beams cast, and
// undo a copy of board. Returns loadMap's result; on failure rules and undo stay.
int startMap(MapState& board, MapState& undo, RuleState& rules, PackView pack, int number);
