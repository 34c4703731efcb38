/*
 * Gives each TestGame a fresh one-map grid pack and state, then plays move characters as turns;
 * play stops after the turn whose outcome is no longer kRunning.
 */
#include "support/game.h"

#include "board/loader.h"
#include "board/pack.h"
#include "host/keys.h"
#include "rules/start.h"

void TestGame::load(const Grid& rows) {
    useGridPack(rows);
    *this = TestGame{};
    ASSERT_EQ(startMap(board, undo, rules, currentPack(), 1), kLoadOk);
}

void TestGame::play(const std::string& moves) {
    for (char move : moves) {
        if (move == ' ') continue;
        std::uint16_t key = KeyNone;
        ASSERT_TRUE(keyFromMoveChar(move, key)) << "no key for '" << move << "'";
        outcome = playTurn(board, undo, rules, key, currentPack());
        if (outcome != kRunning) return;
    }
}
