// Screen geometry, key settings and the background colour: process-wide settings that the
// entry fills from the start parameters and that every screen reads.
#pragma once

#include <cstdint>

// Safe visible area of the TV picture, in pixels (defaults 40, 20, 680, 556).
extern std::uint16_t off_x, off_y, end_x, end_y;
// First-repeat delay from the host, in units of 10 ms; only reported.
extern std::uint16_t rcblk_anf;
// Key-repeat blocking period and idle-tick period, in polls of 10 ms (default 50).
extern std::uint16_t rcblk_rep;
// Palette index every screen is cleared with: 0 lets the TV picture through, 1 is black.
extern std::uint8_t backgroundIndex;

// Key 0 on any screen: 0 becomes 1, any other value becomes 0.
void toggleBackground();
