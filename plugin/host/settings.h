// The game's settings: the safe area and key timing that the receiver passes at start,
// and what the configuration file sets. Every screen reads them.
#pragma once

#include <cstddef>
#include <cstdint>

// The safe visible area and key-repeat period the game assumes until the receiver's
// start parameters say otherwise; tarvo-box passes the same by default.
inline constexpr std::uint16_t kDefaultOffX = 40, kDefaultOffY = 20;
inline constexpr std::uint16_t kDefaultEndX = 680, kDefaultEndY = 556;
inline constexpr std::uint16_t kDefaultRepeatPolls = 50; // 500 ms in polls of 10 ms

// The pack directory when the configuration names none, or none that fits.
inline constexpr char kDefaultGamefilePath[] = "/lib/quorin/plugins/";
// What the game offers of the pack directory: the first kMaxPackFiles files whose names
// hold ".map", names of at most kMaxPackFileName characters.
inline constexpr int kMaxPackFiles = 10;
inline constexpr std::size_t kMaxPackFileName = 49;

struct Settings {
    // Safe visible area of the TV picture, in pixels: bars, boxes and lists stay inside.
    std::uint16_t off_x, off_y, end_x, end_y;
    // First-repeat delay from the receiver, in polls of 10 ms; only reported.
    std::uint16_t rcblk_anf;
    // Key-repeat blocking period and idle-tick period, in polls of 10 ms.
    std::uint16_t rcblk_rep;
    // Palette index every screen is cleared with: 0 lets the TV picture through, 1 is black.
    std::uint8_t backgroundIndex;
    // Other than 0: every map of a pack is playable at once.
    std::uint8_t enableAllMaps;
    // Directory of the pack files and the progress file, ending in "/" once the
    // configuration has been read; empty before.
    char GamefilePath[50];
};

extern Settings settings;

// The safe area and key-repeat period back to their defaults, as every start does before
// it reads the start parameters; rcblk_anf keeps its value.
void applyStartDefaults();

// Every setting as after loading the plug-in: the start defaults, rcblk_anf 0, the TV
// background, all maps off and no pack directory.
void resetSettings();

// Key 0 on any screen: background 0 becomes 1, any other value becomes 0.
void toggleBackground();
