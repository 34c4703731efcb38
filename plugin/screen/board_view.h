// The playing screen: header bar naming pack, author and map, the board, and the
// footer bar with the status line.
#pragma once

// Where the board lies on the screen: its cells are 24 x 24 pixels, centred on (360, 275).
struct BoardRect {
    int x, y;          // top left corner; negative for a board too large for the screen
    int width, height; // in pixels
};

// The board of map on the screen.
BoardRect boardRect();

// Whether a cell picture with its top left at (x, y) lies wholly on the screen: no other
// is drawn.
bool pictureOnScreen(int x, int y);

// Whether cell index of map lies wholly on the screen: a cell that does not is never drawn.
bool cellOnScreen(int index);

// The header as the playing screen draws it for map: "<pack>  by <author>  -  <NN>.  <map>"
// at x, settings.off_y in size. When the three texts do not fit the line, each gets an
// equal share of the room (a short one leaves its rest to the others) and a text cut to
// its share ends in "...", so the map's number always shows.
struct HeaderText {
    char line[112]; // at most 111 characters and the terminator
    int x;
    int size;
};
HeaderText headerText();

// Draws the playing screen from map. full non-zero repaints it: clears the screen and
// draws the bars, the header, the board and the status line. 0 brings the screen up to
// date at the cost of what changed since the previous call: it copies only the cells
// whose byte or player changed and draws the status line only when its text changed;
// it repaints in full when the background, the safe area, the board's size or the
// header's text changed, on the first call, and after boardOverdrawn(). Either way the
// screen ends up exactly as a repaint leaves it. Nothing is drawn off the screen: a cell
// that does not lie wholly on it is left out.
void drawMap(int full);

// Tells the playing screen that something else was drawn over it (a message box, a menu,
// a chooser): the next drawMap repaints in full.
void boardOverdrawn();

// Forgets what the playing screen shows, so that the next call repaints in full as the
// first one after start does.
void resetBoardView();
