// The configuration file: pack directory, TV background, all maps playable.
#pragma once

#include <cstdint>

// Directory of the pack files and the progress file, ending in "/" once a file was read.
extern char GamefilePath[50];
// Other than 0: every map of a newly chosen pack is playable at once.
extern std::uint8_t enableAllMaps;

// Reads /lib/quorin/plugins/tarvo.cfg and sets GamefilePath, backgroundIndex and
// enableAllMaps; a file that cannot be opened leaves them as they are.
void readConfigfile();
