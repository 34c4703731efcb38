#include "files/config.h"

char GamefilePath[50];
std::uint8_t enableAllMaps = 0;
