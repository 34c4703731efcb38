// A fixture for the game's screens: the host library's screen, a remote control that
// plays a key script, the virtual clock, and the plug-in as freshly loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostlib.h"
#include "support/packs.h"

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The host and the plug-in as at the start of a test: a black screen and background,
    // the remote control open, the clock virtual, the plug-in as freshly loaded. SetUp
    // starts with it, and tables of cases start each case with it.
    static void freshStart();

    // Makes a one-map pack of rows current and starts its map in map, as the game does.
    static void loadGrid(const Grid& rows);

    // The remote control reports the keys of a key script ("wait:3 OK", "RIGHT*4" ...),
    // then no key at all.
    static void keys(const std::string& script);
    // The same for a whole run of the game: a game still polling when the script has run
    // out fails the test, and the remote then presses 3 and HOME until the game has ended.
    static void keysToTheEnd(const std::string& script);

    // The palette index at a pixel of the screen.
    static int at(int x, int y) { return host::framebuffer()[y * host::kScreenWidth + x]; }
    // Pixels of the colour inside the rectangle (the whole screen by default).
    static int count(int colour, int x = 0, int y = 0, int width = host::kScreenWidth,
                     int height = host::kScreenHeight);
    // The recorded calls of one host operation, in order.
    static std::vector<host::Call> callsOf(const std::string& name);
};
