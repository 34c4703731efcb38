// One turn of the running map: the board's own clockwork, the tile under the active
// player, then the key.
#pragma once

#include <cstdint>

#include "board/chunk.h"
#include "board/mapstate.h"
#include "rules/update.h"

// How a turn leaves the map; the values are those of the host's outcome flag doexit.
enum Outcome : int {
    kRunning = 0,   // the map goes on
    kMapSolved = 1, // the last player left through an exit with no diamond left
    kMapLost = 2,   // lost (a hole, a beam, diamonds left behind) or abandoned with HOME
};

// Plays one turn on explicit state: board is the live board, undo its one-step undo copy,
// rules the update pass's memory, key the remote's code for the turn (238: an idle tick;
// the codes of host/keys.h), pack the bytes the map was loaded from. Returns the outcome; a
// map that goes on returns kRunning. OK restarts the map from pack. Nothing else is read
// or written.
Outcome playTurn(MapState& board, MapState& undo, RuleState& rules, std::uint16_t key,
                 PackView pack);

// The pack of turns that are never OK, as in a search that never restarts the map: OK
// would find no map there and leave the board as it stands.
inline constexpr PackView kNoPack{};
