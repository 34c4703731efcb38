// One turn of the running map: the board's own clockwork, the tile under the active
// player, then the key in rccode. The outcome goes to doexit (1 solved, 2 lost).
#pragma once

// Plays one turn with the key in rccode (238: an idle tick).
void Play();
