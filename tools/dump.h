// The state dump: the board record and the rule state as one line of JSON.
#pragma once

#include <string>

// The dump of map and the update pass's rule state after turn turns.
std::string stateDump(int turn);
