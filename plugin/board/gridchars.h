// Boards written as text, one character per cell byte: the characters of the level
// designers' grids, used by the built-in pack, the text packs and the tests.
#pragma once

#include <cstdint>

#include "board/tiles.h"

struct GridChar {
    char ch;
    std::uint8_t cell;
};

inline constexpr GridChar kGridChars[] = {
    {'.', Hole},
    {'-', Floor},
    {'_', FilledHole},
    {'E', OpenExit},
    {'D', Diamond},
    {'r', RedKey},
    {'g', GreenKey},
    {'y', YellowKey},
    {'b', BlueKey},
    {'f', CrumblingFloor},
    {'k', CrackedFloor},
    {'8', ConveyorUp},
    {'2', ConveyorDown},
    {'4', ConveyorLeft},
    {'6', ConveyorRight},
    {'L', LaserSwitch},
    {'S', ConveyorSwitch},
    {'T', Target},
    {'=', Ledge},
    {'Z', LaserEmitter},
    {'#', Wall},
    {'Q', DoorRedA},
    {'R', DoorRedB},
    {'G', DoorGreenA},
    {'H', DoorGreenB},
    {'J', DoorYellowA},
    {'K', DoorYellowB},
    {'B', DoorBlueA},
    {'V', DoorBlueB},
    {'x', ClosedExit},
    {'o', kBox | Floor},
    {'O', kBox | Hole},
    {'*', kBox | Target},
    {'P', kStartMarker | Floor},  // a player starts on floor
    {'p', kStartMarker | Target}, // a player starts on a target
};

// The cell byte a character stands for; false when the character is not a cell.
constexpr bool cellFromChar(char ch, std::uint8_t& cell) {
    for (const GridChar& g : kGridChars) {
        if (g.ch == ch) {
            cell = g.cell;
            return true;
        }
    }
    return false;
}

// The character of a cell byte; 0 when the byte has none.
constexpr char charFromCell(std::uint8_t cell) {
    for (const GridChar& g : kGridChars) {
        if (g.cell == cell) return g.ch;
    }
    return 0;
}
