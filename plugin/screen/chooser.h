// What the two choosers of the main menu (the level screen and the pack screen) share:
// a title bar under the top of the safe area, entries below it, and their colours.
#pragma once

#include <cstdint>

#include "screen/palette.h"

inline constexpr int kEntriesTop = 90;  // below off_y
inline constexpr int kEntriesLeft = 40; // right of off_x

inline constexpr Colour kSelected = ColourGreen;
inline constexpr Colour kPlayable = ColourBlue;
inline constexpr Colour kLocked = ColourRed;

// Clears the screen to the background and draws the title bar with its title.
void drawChooserFrame(const char* title);

// The next key pressed, or KeyHome after 30 seconds without any key.
std::uint16_t nextKey();
