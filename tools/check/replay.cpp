/*
 * Replays a list of keys on one map of a pack and puts into words how the play ended. replay scans
 * the pack into a fresh board and starts the map. It hands the loaded state to onState as turn 0,
 * then feeds one key a turn to playTurn and reports after every turn. It stops at the first turn
 * that loses or solves the map. A copy of the board taken before each turn lets whyLost compare
 * before and after to name the cause of a loss.
 */
#include "replay.h"

#include "board/loader.h"
#include "board/pack.h"
#include "host/keys.h"
#include "rules/start.h"

namespace {

// Column, row from 0: on a board 10 wide, cell 23 gives "(3, 2)".
std::string cellText(const MapState& board, int cell) {
    return "(" + std::to_string(cell % board.width) + ", " + std::to_string(cell / board.width) +
           ")";
}

// Why the turn played with key on before, leaving after, lost the map.
std::string whyLost(const MapState& before, const MapState& after, std::uint16_t key) {
    // An active player index at or past kMaxPlayers after the turn means no player is left. The
    // exit is therefore read from before, where the leaving player still had a position.
    if (after.activePlayer >= kMaxPlayers) {
        int exit = before.playerPos[before.activePlayer];
        return "the last player left through the exit at " + cellText(before, exit) + " with " +
               std::to_string(after.diamondsLeft) + " diamond(s) left";
    }
    int cell = after.playerPos[after.activePlayer];
    // A negative position is never used to index cells; such a player falls through to the HOME or
    // general reason.
    if (cell >= 0 && after.cells[cell] == Hole)
        return "the player fell into the hole at " + cellText(after, cell);
    if (cell >= 0 && (after.cells[cell] & kBeams))
        return "the player stood in a laser beam at " + cellText(after, cell);
    // HOME is named only when no hole or beam explains the loss, so a cell cause wins even on a
    // HOME turn.
    if (key == KeyHome) return "HOME gave the map up";
    return "the map was lost";
}

} // namespace

Replay replay(PackView pack, int number, const std::vector<std::uint16_t>& keys,
              const OnState& onState) {
    Replay result;
    MapState board{};
    scanPack(board, pack);
    MapState undo{};
    RuleState rules{};
    result.load = startMap(board, undo, rules, pack, number);
    if (result.load != kLoadOk) {
        result.how = result.load == kLoadNoSuchMap ? "no such map" : "the map does not load";
        return result;
    }
    if (onState) onState(board, rules, kRunning, 0);
    for (std::uint16_t key : keys) {
        // playTurn changes board in place, so this copy is the only record of the position whyLost
        // needs.
        MapState before = board;
        result.outcome = playTurn(board, undo, rules, key, pack);
        ++result.turns;
        if (onState) onState(board, rules, result.outcome, result.turns);
        if (result.outcome == kMapLost) {
            result.how =
                "lost at turn " + std::to_string(result.turns) + ": " + whyLost(before, board, key);
            return result;
        }
        if (result.outcome == kMapSolved) {
            result.how = "solved in " + std::to_string(result.turns) + " turns";
            return result;
        }
    }
    // Reached when the keys run out without an ending, including an empty key list (turn 0).
    result.how = "still running after the last move (turn " + std::to_string(result.turns) + ")";
    return result;
}
