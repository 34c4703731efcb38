#include "rules/update.h"

std::uint8_t lastLaserCount = 0;
std::uint8_t lastConveyorCount = 0;
std::uint8_t exitsOpen = 0;
