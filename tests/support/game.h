// Maps played on explicit state, as the tools and the solver play them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/mapstate.h"
#include "rules/turn.h"
#include "support/packs.h"

// A board, its undo copy, the update pass's memory and the outcome of the last turn.
struct TestGame {
    MapState board{};
    MapState undo{};
    RuleState rules{};
    Outcome outcome = kRunning;

    // Makes a one-map pack of rows current and starts its map; fails the test if it
    // does not load.
    void load(const Grid& rows);
    // Plays a move string turn by turn, as the level loop does, and stops after the turn
    // that ends the map.
    void play(const std::string& moves);
};

// A test on a fresh TestGame.
class GameTest : public ::testing::Test, protected TestGame {};
