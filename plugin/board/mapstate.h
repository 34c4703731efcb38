// The board record: everything about the map being played, copied whole for undo.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "board/tiles.h"

struct MapState {
    std::uint8_t mapNumber;                    // number of the current map, from 1
    std::uint8_t mapCount;                     // map chunks in the current pack
    std::uint8_t bonusCount;                   // bonus-map chunks in the current pack
    std::array<std::uint8_t, kMaxCells> cells; // row-major, width x height used
    std::uint8_t width;
    std::uint8_t height;
    std::uint8_t playerCount;                              // start markers found by the loader
    std::uint8_t activePlayer;                             // 0 red, 1 green, 2 yellow, 3 blue
    std::array<std::int16_t, kMaxPlayers> playerPos;       // -1: not on the board
    std::array<std::int16_t, kMaxSwitches> laserSwitchPos; // -1: empty slot
    std::array<std::int16_t, kMaxSwitches> conveyorSwitchPos;
    std::array<std::int16_t, kMaxTargets> targetPos;
    std::uint8_t diamondsLeft;
    std::array<std::uint8_t, 4> keysLeft; // per colour: red, green, yellow, blue
    std::uint8_t undoCount;
    std::int32_t moveCount;
    // Texts inside the pack bytes, or copies the pack reader keeps once a pack file that
    // still shows them is released; not owned.
    const char* mapName;
    const char* packName;
    const char* author;
    char packPath[80];    // pack file path, or "internal"
};

static_assert(std::is_trivially_copyable_v<MapState>, "the record is copied byte for byte");
static_assert(std::is_standard_layout_v<MapState>);

// The live board and the one-step undo snapshot.
extern MapState map;
extern MapState shadow;

// Both records all zeros, as after loading.
void resetBoards();
