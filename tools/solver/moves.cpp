/*
 * Turns a move character into a game turn for the solver, and skips the full turn where its whole
 * effect is already known. movesThatMatter lists the candidate characters, and playMove maps one
 * to a key and plays the game's own turn. playMoveKnowing first asks quietMove whether a step on
 * quiet ground can be made by hand, which it only tries when the caller passes settled true, as
 * settledOffSwitches tells.
 */
#include "solver/moves.h"

#include <cstdint>
#include <cstring>

#include "board/cells.h"

#include "host/keys.h"

std::size_t movesThatMatter(const MapState& board, char (&moves)[kMaxMoves]) {
    std::size_t count = 0;
    // The four steps and the idle turn are always candidates, written first in a fixed order.
    for (char move : {'R', 'L', 'U', 'D', '.'}) moves[count++] = move;
    for (int player = 0; player < board.playerCount && player < kMaxPlayers; ++player) {
        // The active player and any player off the board (position below 0) get no colour key;
        // each key letter is picked by the player's index.
        if (player != board.activePlayer && board.playerPos[std::size_t(player)] >= 0)
            moves[count++] = "rgyb"[player];
    }
    return count;
}

std::string movesThatMatter(const MapState& board) {
    char moves[kMaxMoves];
    return {moves, movesThatMatter(board, moves)};
}

Outcome playMove(MapState& board, MapState& undo, RuleState& rules, char move) {
    std::uint16_t key = KeyNone;
    keyFromMoveChar(move, key);
    return playTurn(board, undo, rules, key, kNoPack);
}

bool settledOffSwitches(const MapState& board, const RuleState& rules) {
    // The pass reads the players only as weights on the switches; a player on quiet ground
    // weighs on none, as one off the board.
    MapState passed = board;
    RuleState after = rules;
    int active = board.activePlayer;
    // The pass runs on copies, so board and rules are left untouched whatever it finds.
    if (active < kMaxPlayers) passed.playerPos[std::size_t(active)] = -1;
    processTiles(passed, after);
    // Settled means the pass left every cell byte and all three remembered values (laser count,
    // conveyor count, exitsOpen) exactly as they were.
    return std::memcmp(passed.cells.data(), board.cells.data(), std::size_t(boardCells(board))) ==
               0 &&
           after.lastLaserCount == rules.lastLaserCount &&
           after.lastConveyorCount == rules.lastConveyorCount && after.exitsOpen == rules.exitsOpen;
}

QuietMove quietMove(const MapState& board, int cell, char move, int& to) {
    Dir dir{};
    switch (move) {
    case 'R': dir = Dir::Right; break;
    case 'L': dir = Dir::Left; break;
    case 'U': dir = Dir::Up; break;
    case 'D': dir = Dir::Down; break;
    case '.': return QuietMove::Nothing;
    default: return QuietMove::Play;
    }
    to = neighbour(board, cell, dir);
    // A step off the board is left for the full turn to decide.
    if (to < 0) return QuietMove::Play;
    std::uint8_t byte = board.cells[std::size_t(to)];
    if (byte == Wall) return QuietMove::Nothing;
    if (!quietGround(byte)) return QuietMove::Play;
    // With another player on the destination cell, only the full turn can tell what happens.
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (player != board.activePlayer && board.playerPos[std::size_t(player)] == to)
            return QuietMove::Play;
    }
    return QuietMove::Quiet;
}

Outcome playMoveKnowing(MapState& board, MapState& undo, RuleState& rules, char move,
                        bool settled) {
    int active = board.activePlayer;
    // When settled is false, cell is -1 and every move goes through playMove.
    int cell = settled && active < kMaxPlayers ? board.playerPos[std::size_t(active)] : -1;
    if (cell >= 0 && cell < boardCells(board) && quietGround(board.cells[std::size_t(cell)])) {
        int to = -1;
        switch (quietMove(board, cell, move, to)) {
        case QuietMove::Nothing: return kRunning;
        case QuietMove::Quiet: // the step as the turn takes it
            // undo gets the board from before the step, as a played turn leaves it; rules are not
            // touched.
            undo = board;
            ++board.moveCount;
            board.playerPos[std::size_t(active)] = std::int16_t(to);
            return kRunning;
        case QuietMove::Play: break;
        }
    }
    return playMove(board, undo, rules, move);
}
