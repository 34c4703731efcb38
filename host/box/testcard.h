// The TV picture that shows through palette index 0 when no image is given.
#pragma once

#include <cstdint>
#include <vector>

namespace box {

// A test card with a grid, colour bars, a grey ramp and a circle: 720 x 576 pixels as
// 0xRRGGBB, row by row from the top.
std::vector<std::uint32_t> testCard();

} // namespace box
