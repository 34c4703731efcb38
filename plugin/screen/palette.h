// The game's 19 palette colours, their roles and the three shades of each player colour.
#pragma once

#include <array>
#include <cstdint>

// Palette indices, the only colours the game draws with.
enum Colour : std::uint8_t {
    ColourTv = 0,    // screen background that lets the TV picture through; see-through in images
    ColourBlack = 1, // black background and black details in images
    ColourWhite = 2, // texts; the recolourable value of images
    ColourLightGrey = 3,     // upper and left bevel edges; description and controls lines
    ColourGrey = 4,          // floor faces
    ColourDarkGrey = 5,      // lower and right bevel edges, outlines
    ColourBrightBlue = 6,    // current blue player; footer bar
    ColourBlue = 7,          // blue doors; crate face
    ColourDarkBlue = 8,      // blue keys and idle blue player; header bar, menu bar, message boxes
    ColourBrightRed = 9,     // current red player; laser beams
    ColourRed = 10,          // red doors; laser button and emitter centre
    ColourDarkRed = 11,      // red keys and idle red player
    ColourBrightGreen = 12,  // current green player
    ColourGreen = 13,        // green doors
    ColourDarkGreen = 14,    // green keys and idle green player; conveyors, targets
    ColourBrightYellow = 15, // current yellow player
    ColourYellow = 16,       // yellow doors; crate crosses, exit letters, crumbling floor
    ColourDarkYellow = 17,   // yellow keys and idle yellow player
    ColourOrange = 18,       // cracked floor
};

// Number of palette entries the game sets; no other index is used.
inline constexpr int kPaletteSize = 19;

struct Rgb {
    std::uint8_t red, green, blue;
};

// The colour of each palette index.
inline constexpr std::array<Rgb, kPaletteSize> kPalette = {{
    {0, 0, 0},       // ColourTv
    {1, 1, 1},       // ColourBlack
    {255, 255, 255}, // ColourWhite
    {160, 160, 160}, // ColourLightGrey
    {140, 140, 140}, // ColourGrey
    {100, 100, 100}, // ColourDarkGrey
    {30, 30, 220},   // ColourBrightBlue
    {15, 15, 190},   // ColourBlue
    {0, 0, 150},     // ColourDarkBlue
    {220, 30, 30},   // ColourBrightRed
    {190, 15, 15},   // ColourRed
    {150, 0, 0},     // ColourDarkRed
    {30, 220, 30},   // ColourBrightGreen
    {15, 190, 15},   // ColourGreen
    {0, 150, 0},     // ColourDarkGreen
    {255, 255, 80},  // ColourBrightYellow
    {220, 220, 30},  // ColourYellow
    {170, 170, 0},   // ColourDarkYellow
    {255, 190, 0},   // ColourOrange
}};

// Shades of the player colours, indexed by player (0 red, 1 green, 2 yellow, 3 blue):
// bright for the current player, middle for doors, dark for keys and the other players.
inline constexpr std::array<Colour, 4> kBrightShade = {ColourBrightRed, ColourBrightGreen,
                                                       ColourBrightYellow, ColourBrightBlue};
inline constexpr std::array<Colour, 4> kMiddleShade = {ColourRed, ColourGreen, ColourYellow,
                                                       ColourBlue};
inline constexpr std::array<Colour, 4> kDarkShade = {ColourDarkRed, ColourDarkGreen,
                                                     ColourDarkYellow, ColourDarkBlue};

// Sets palette entries 0 to 18 in ascending order and puts them into effect; called once,
// after the screen is open. The palette never changes afterwards.
void loadPalette();
