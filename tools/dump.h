// The state dump: the board record and the rule state as one line of JSON.
#pragma once

#include <string>

#include "board/mapstate.h"
#include "rules/update.h"

// The dump of a board, the update pass's rule state and the outcome (doexit's value)
// after turn turns.
std::string stateDump(const MapState& board, const RuleState& rules, int outcome, int turn);
