// The main menu: a bar with the three choices at the bottom and, above it, the attract
// screens (title, description, controls) taking turns.
#pragma once

// Draws the menu; called once per tick of the menu loop. redraw non-zero draws the whole
// menu anew and starts the attract screens again at the title; otherwise the call draws
// only when the current attract screen's time is up (the next one then shows above the
// bar) or when backgroundIndex has changed since the previous call (then everything is
// drawn again and the current screen's time restarts). A call that changes nothing on
// the screen draws nothing.
void mainMenu(int redraw);

// Forgets what the menu remembers, as after loading: the next call draws in full.
void resetMainMenu();
