// The host library's variables and its number converter.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "host.h"
#include "internal.h"

std::uint16_t actcode = 238;
std::uint16_t realcode = 0;
int doexit = 0;

int _atoi(const char* text) {
    host::detail::record("_atoi", {}, text);
    if (text == nullptr) return 0;
    // A number beyond the range of an int is taken as the nearest int.
    long long value = std::strtoll(text, nullptr, 10);
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
