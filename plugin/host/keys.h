// Remote-control key codes, as every screen uses them, and the move strings that name
// a turn's key with one character.
#pragma once

#include <cstdint>

enum Key : std::uint16_t {
    Key0 = 0, // digits 0 to 9 are codes 0 to 9
    Key1 = 1,
    Key2 = 2,
    Key3 = 3,
    KeyRight = 10,
    KeyLeft = 11,
    KeyUp = 12,
    KeyDown = 13,
    KeyOk = 14,
    KeyGreen = 17,
    KeyYellow = 18,
    KeyRed = 19,
    KeyBlue = 20,
    KeyHelp = 23,
    KeyHome = 31,
    KeyMute = 113, // no effect on any screen
    KeyNone = 238,
};

// The key a move-string character stands for: R L U D steps, r g y b colour keys,
// '.' no key (an idle turn), z HELP, o OK, h HOME, digits. False for any other character.
constexpr bool keyFromMoveChar(char ch, std::uint16_t& key) {
    switch (ch) {
    case 'R': key = KeyRight; return true;
    case 'L': key = KeyLeft; return true;
    case 'U': key = KeyUp; return true;
    case 'D': key = KeyDown; return true;
    case 'r': key = KeyRed; return true;
    case 'g': key = KeyGreen; return true;
    case 'y': key = KeyYellow; return true;
    case 'b': key = KeyBlue; return true;
    case '.': key = KeyNone; return true;
    case 'z': key = KeyHelp; return true;
    case 'o': key = KeyOk; return true;
    case 'h': key = KeyHome; return true;
    default:
        if (ch >= '0' && ch <= '9') {
            key = std::uint16_t(ch - '0');
            return true;
        }
        return false;
    }
}
