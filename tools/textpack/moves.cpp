/*
 * Turns a move string into key codes, skipping spaces and stopping at the first character
 * keyFromMoveChar refuses.
 */
#include "moves.h"

#include "host/keys.h"

std::size_t keysOfMoves(std::string_view moves, std::vector<std::uint16_t>& keys) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (moves[i] == ' ') continue;
        std::uint16_t key = KeyNone;
        if (!keyFromMoveChar(moves[i], key)) return i;
        keys.push_back(key);
    }
    return std::string_view::npos;
}
