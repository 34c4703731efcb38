// The cell byte and the tile codes that every rule and every picture shares.
#pragma once

#include <cstdint>

// Tile codes, the low five bits of a cell byte.
enum Tile : std::uint8_t {
    Hole = 0,
    Floor = 1,
    FilledHole = 2,
    OpenExit = 3,
    Diamond = 4,
    RedKey = 5, // the keys a player collects (tiles), not the remote's colour keys
    GreenKey = 6,
    YellowKey = 7,
    BlueKey = 8,
    CrumblingFloor = 9,
    CrackedFloor = 10,
    ConveyorUp = 11,
    ConveyorDown = 12,
    ConveyorLeft = 13,
    ConveyorRight = 14,
    LaserSwitch = 15,
    ConveyorSwitch = 16,
    Target = 17,
    Ledge = 18,
    LaserEmitter = 19,
    Wall = 20,
    DoorRedA = 21, // odd door codes show horizontal bars, even ones vertical bars
    DoorRedB = 22,
    DoorGreenA = 23,
    DoorGreenB = 24,
    DoorYellowA = 25,
    DoorYellowB = 26,
    DoorBlueA = 27,
    DoorBlueB = 28,
    ClosedExit = 29,
};

// Number of tile codes; 30 and 31 are no tiles.
inline constexpr int kTileCount = 30;

// Bits of a cell byte.
inline constexpr std::uint8_t kTileMask = 0x1F; // tile code
inline constexpr std::uint8_t kBox = 0x20;      // a box stands on the cell
inline constexpr std::uint8_t kBeamH = 0x40;    // a beam crosses the cell west to east
inline constexpr std::uint8_t kBeamV = 0x80;    // a beam crosses the cell north to south
inline constexpr std::uint8_t kBeams = kBeamH | kBeamV;
// In pack data, a byte with all three high bits set marks a player's start cell.
inline constexpr std::uint8_t kStartMarker = 0xE0;

inline constexpr int kMaxCells = 600;
inline constexpr int kMaxPlayers = 4;
inline constexpr int kMaxSwitches = 4;
inline constexpr int kMaxTargets = 50;

// Player colours by index; keys and doors use the same order.
enum PlayerColour : std::uint8_t { Red = 0, Green = 1, Yellow = 2, Blue = 3 };

// Whether a tile code is a key a player collects, and its colour.
constexpr bool isKey(int tile) {
    return tile >= RedKey && tile <= BlueKey;
}
constexpr int keyColour(int tile) {
    return tile - RedKey;
}

// Whether a tile code is a door, and its colour: two codes a colour, horizontal bars first.
constexpr bool isDoor(int tile) {
    return tile >= DoorRedA && tile <= DoorBlueB;
}
constexpr int doorColour(int tile) {
    return (tile - DoorRedA) / 2;
}
// Whether a door shows horizontal bars (the odd codes) rather than vertical ones.
constexpr bool hasHorizontalBars(int tile) {
    return (tile - DoorRedA) % 2 == 0;
}
