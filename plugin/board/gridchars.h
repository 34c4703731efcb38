// Boards written as text, one character per cell byte: the characters of the level
// designers' grids, used by the built-in pack, the text packs and the tests.
#pragma once

#include <cstdint>

struct GridChar {
    char ch;
    std::uint8_t cell;
};

inline constexpr GridChar kGridChars[] = {
    {'.', 0x00}, // hole
    {'-', 0x01}, // floor
    {'_', 0x02}, // filled hole
    {'E', 0x03}, // open exit
    {'D', 0x04}, // diamond
    {'r', 0x05}, // red key
    {'g', 0x06}, // green key
    {'y', 0x07}, // yellow key
    {'b', 0x08}, // blue key
    {'f', 0x09}, // crumbling floor
    {'k', 0x0A}, // cracked floor
    {'8', 0x0B}, // conveyor up
    {'2', 0x0C}, // conveyor down
    {'4', 0x0D}, // conveyor left
    {'6', 0x0E}, // conveyor right
    {'L', 0x0F}, // laser switch
    {'S', 0x10}, // conveyor switch
    {'T', 0x11}, // target
    {'=', 0x12}, // ledge
    {'Z', 0x13}, // laser emitter
    {'#', 0x14}, // wall
    {'Q', 0x15}, // red door, horizontal bars
    {'R', 0x16}, // red door, vertical bars
    {'G', 0x17}, // green door, horizontal bars
    {'H', 0x18}, // green door, vertical bars
    {'J', 0x19}, // yellow door, horizontal bars
    {'K', 0x1A}, // yellow door, vertical bars
    {'B', 0x1B}, // blue door, horizontal bars
    {'V', 0x1C}, // blue door, vertical bars
    {'x', 0x1D}, // closed exit
    {'o', 0x21}, // box on floor
    {'O', 0x20}, // box on a hole
    {'*', 0x31}, // box on a target
    {'P', 0xE1}, // start marker: a player starts on floor
    {'p', 0xF1}, // start marker: a player starts on a target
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
