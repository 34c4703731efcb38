// Laser beams: the beam flags on the cells that the emitters' beams cross.
#pragma once

// Beam modes.
inline constexpr unsigned kBeamsClear = 0;     // remove every beam flag (lasers off)
inline constexpr unsigned kBeamsCast = 1;      // add the beams of every emitter
inline constexpr unsigned kBeamsRecompute = 2; // clear, then cast

// Clears and/or casts the beams of map by mode; any other mode does nothing.
void Laserbeam(unsigned mode);
