// The host library's variables and its number converter.
#include <cstdlib>

#include "frame/host.h"

std::uint16_t actcode = 238;
std::uint16_t realcode = 0;
int doexit = 0;

int _atoi(const char* text) {
    return std::atoi(text);
}
