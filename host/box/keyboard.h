// The remote control on the keyboard: which keys of the PC press which key of the
// remote. The window and the web page read it; --help and the page show it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "keys.h"

namespace box {

struct KeyboardKey {
    std::uint16_t code;              // the remote's key code
    const char* remote;              // the remote's key, as scripts name it
    std::array<const char*, 2> keys; // the keyboard's keys, by their SDL names
};

inline constexpr KeyboardKey kKeyboard[] = {
    {KeyRight, "RIGHT", {"Right"}},
    {KeyLeft, "LEFT", {"Left"}},
    {KeyUp, "UP", {"Up"}},
    {KeyDown, "DOWN", {"Down"}},
    {KeyOk, "OK", {"Return", "Keypad Enter"}},
    {KeyHome, "HOME", {"Escape", "Home"}},
    {KeyHelp, "HELP", {"Backspace", "F1"}},
    {KeyRed, "RED", {"F5", "R"}},
    {KeyGreen, "GREEN", {"F6", "G"}},
    {KeyYellow, "YELLOW", {"F7", "Y"}},
    {KeyBlue, "BLUE", {"F8", "B"}},
    {KeyMute, "MUTE", {"M"}},
    {0, "0", {"0", "Keypad 0"}},
    {1, "1", {"1", "Keypad 1"}},
    {2, "2", {"2", "Keypad 2"}},
    {3, "3", {"3", "Keypad 3"}},
    {4, "4", {"4", "Keypad 4"}},
    {5, "5", {"5", "Keypad 5"}},
    {6, "6", {"6", "Keypad 6"}},
    {7, "7", {"7", "Keypad 7"}},
    {8, "8", {"8", "Keypad 8"}},
    {9, "9", {"9", "Keypad 9"}},
};

// The window's own key, which no remote has: a screenshot of the screen into the current
// directory, as the first free tarvo-NNN.png (001, 002 ...). F1 is HELP.
inline constexpr const char* kScreenshotKey = "F12";

// The remote's key that the keyboard's key of this name presses (a name of kKeyboard,
// in any letter case); 238 (no key) for any other name.
std::uint16_t remoteKeyNamed(const char* name);

// The table of kKeyboard as people read it: one row a remote key (the digits in one
// row), with the keyboard's keys joined by "or".
struct KeyboardRow {
    std::string remote;
    std::string keys;
};
std::vector<KeyboardRow> keyboardRows();

} // namespace box
