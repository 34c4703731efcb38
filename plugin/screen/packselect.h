// The pack screen of the main menu: choosing the level pack.
#pragma once

// Lists the built-in pack and the pack files of the pack directory (listPacks) and lets
// the player choose one with UP, DOWN and OK. A choice makes that pack current from map 1
// (switchPack), saying "STRUKTURFEHLER IN LEVELPACK!" when the file cannot be used and
// the built-in pack takes its place. Without any pack file it says "Keine Levelpacks
// gefunden!" and changes nothing; HOME and 30 seconds without a key change nothing
// either. Key 0 toggles the background.
void selectGamefile();
