#include "frame/keyfilter.h"

std::uint16_t rccode = 238;
std::uint16_t lastCode = 0;
std::uint16_t repeatCount = 0;
