// The game from its first to its last frame: menu loop, level loop, leaving.
#pragma once

// Opens the screen and the remote control, runs the menu and the maps until the player
// leaves, and returns 0; -1 when a device cannot be opened or a map cannot be loaded.
int tarvo_exec(int framebufferFd, int remoteFd);
