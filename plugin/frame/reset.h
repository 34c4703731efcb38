// The plug-in's memory as a fresh load leaves it, for programs that run the game's code
// more than once in one process (the tests, the tools).
#pragma once

// Every global of the plug-in back to its value after loading: the settings, the key
// filter, the board record and its undo copy, the rule state, the current pack (none),
// the highest playable map, and what the playing screen and the menu remember. The host
// library's own variables are the host's to reset.
void resetPlugin();
