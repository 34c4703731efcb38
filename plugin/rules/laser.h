// Laser beams: the beam flags on the cells that the emitters' beams cross.
#pragma once

#include "board/mapstate.h"

// Beam modes.
inline constexpr unsigned kBeamsClear = 0;     // remove every beam flag (lasers off)
inline constexpr unsigned kBeamsCast = 1;      // add the beams of every emitter
inline constexpr unsigned kBeamsRecompute = 2; // clear, then cast

// Clears and/or casts the beams on board by mode; any other mode does nothing.
void Laserbeam(MapState& board, unsigned mode);
