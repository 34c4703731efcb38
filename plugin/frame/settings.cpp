/*
 * Defines the settings globals with their defaults, and the key-0 toggle of the background index.
 */
#include "frame/settings.h"

std::uint16_t off_x = 40, off_y = 20, end_x = 680, end_y = 556;
std::uint16_t rcblk_anf = 0;
std::uint16_t rcblk_rep = 50;
std::uint8_t backgroundIndex = 0;

void toggleBackground() {
    backgroundIndex = backgroundIndex == 0 ? 1 : 0;
}
