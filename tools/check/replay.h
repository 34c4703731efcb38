// Playing a map of the current pack turn by turn through the game's own turn, as sim,
// verify and check do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/chunk.h"
#include "board/mapstate.h"
#include "rules/turn.h"
#include "rules/update.h"

struct Replay {
    int load = 0;               // startMap's result; nothing is played unless kLoadOk
    Outcome outcome = kRunning; // of the last turn played
    int turns = 0;              // turns played
    std::string how;            // "solved in N turns", "lost at turn N: ..." or "still running ..."

    bool solved() const { return outcome == kMapSolved; }
};

// Called with the state after loading (turn 0) and after every turn.
using OnState = std::function<void(const MapState&, const RuleState&, Outcome, int turn)>;

// Starts map number of pack on a record of its own (the pack's fields as its scan sets
// them) and plays keys one a turn, stopping after the turn that ends the map.
Replay replay(PackView pack, int number, const std::vector<std::uint16_t>& keys,
              const OnState& onState = {});
