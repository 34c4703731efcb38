#include "files/progress.h"

std::uint8_t highestMap = 1;
