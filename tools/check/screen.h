// What the playing screen does to a map: cells that lie off the screen, and a header
// that cuts the map's name.
#pragma once

#include "board/mapstate.h"
#include "check.h"

namespace check {

// Warns of each on board, a map as loaded whose fields of the pack are those of the pack
// checked, laid out as the playing screen lays it out in the receiver's default safe area.
// Texts are measured in the host's built-in font, the one font that every build has
// (the web page and the receiver's build draw with it), so that the check says the same
// on every machine.
void screenWarnings(const MapState& board, const Warn& warn);

// Whether every cell of a board of width x height lies on the playing screen.
bool boardFitsScreen(int width, int height);

} // namespace check
