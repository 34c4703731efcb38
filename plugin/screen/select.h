// The two choosers of the main menu: the map of the current pack, and the level pack.
// Both poll the remote control until the player decides, leaves with HOME or leaves
// the remote control alone for 30 seconds; key 0 toggles the background on both.
#pragma once

#include <cstddef>

// Pack files the pack screen offers at the most, after the built-in pack.
inline constexpr int kMaxPackFiles = 10;
// The longest file name the pack screen offers.
inline constexpr std::size_t kMaxPackFileName = 49;

// Shows the maps of the current pack as numbered boxes, row after row (the rows scroll
// when the pack has more than fit the safe area), and lets the player pick one from 1
// to highestMap: LEFT and RIGHT step one map, UP and DOWN one row; UP and DOWN look at
// the rows out of view when no playable map lies that way. Locked maps (above
// highestMap) show in red and cannot be chosen. The selection starts at mapNumber.
// Returns the chosen map on OK; -1 on HOME, after 30 seconds without a key, or on OK
// when the pack has no map. Changes no field of map.
int selectMap();

// Lists "internal" (the built-in pack) and the first kMaxPackFiles files of GamefilePath
// whose names contain ".map", and lets the player choose one with UP, DOWN and OK.
// Names longer than kMaxPackFileName, or too long for packPath together with
// GamefilePath, are not offered. A choice makes that pack current ("STRUKTURFEHLER IN
// LEVELPACK!" and the built-in pack when the file cannot be used), sets mapNumber to 1
// and highestMap to 1, or to mapCount when all maps are enabled. Without any pack file
// it says "Keine Levelpacks gefunden!" and changes nothing; HOME and the 30-second
// time-out change nothing either.
void selectGamefile();
