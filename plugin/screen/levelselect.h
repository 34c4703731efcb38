// The level screen of the main menu: choosing a map of the current pack.
#pragma once

// Shows the maps of the current pack as numbered boxes, row after row (the rows scroll
// when the pack has more than fit the safe area), and lets the player pick one from 1
// to highestMap: LEFT and RIGHT step one map, UP and DOWN one row; UP and DOWN look at
// the rows out of view when no playable map lies that way. Locked maps (above
// highestMap) show in red and cannot be chosen. The selection starts at mapNumber.
// Returns the chosen map on OK; -1 on HOME, after 30 seconds without a key, or on OK
// when the pack has no map. Key 0 toggles the background. Changes no field of map.
int selectMap();
