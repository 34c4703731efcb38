#include "solver/moves.h"

#include <cstdint>

#include "host/keys.h"

std::size_t movesThatMatter(const MapState& board, char (&moves)[kMaxMoves]) {
    std::size_t count = 0;
    for (char move : {'R', 'L', 'U', 'D', '.'}) moves[count++] = move;
    for (int player = 0; player < board.playerCount && player < kMaxPlayers; ++player) {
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
    return playTurn(board, undo, rules, key);
}
