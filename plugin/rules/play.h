// The game's one running map: the turn and the map start bound to the globals that the
// main loop and the host share.
#pragma once

#include "rules/update.h"

// The update pass's memory for the map in map.
extern RuleState ruleState;

// Plays one turn of map with the key in rccode (238: an idle tick) and the current pack
// (data, dataSize), keeping the undo copy in shadow; an outcome other than kRunning goes to doexit,
// which is never cleared.
void Play();

// Starts map number of the current pack in map, shadow and ruleState (startMap).
int startMap(int number);
