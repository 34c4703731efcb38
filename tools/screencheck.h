// The check of a map as the playing screen shows it, which needs the screen's layout and
// tarvo-box's font: check and generate hand it to the check of a pack.
#pragma once

#include "check.h"

// Warns of cells off the screen and of a header that cuts the map's name. Runs with the
// map loaded into the game's record map, measuring in tarvo-box's font.
void checkScreen(const MapState& board, const check::Warn& warn);

// Whether every cell of a board of width x height lies on the playing screen.
bool boardFitsScreen(int width, int height);
