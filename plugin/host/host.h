// The receiver's game-support library, as the plug-in sees it.
//
// The host binds these operations and variables by name when it loads the plug-in, so
// their names, and plugin_exec's, are the receiver's and stay exactly as they are.
// Coordinates are screen pixels, (0, 0) at the top left of the 720 x 576 screen;
// colours are palette indices. This is the only place that declares the host's side;
// nothing in board/ or rules/ calls it.
#pragma once

#include <cstdint>

// The receiver's screen mode: 720 x 576 pixels of one palette index each.
inline constexpr int kScreenWidth = 720;
inline constexpr int kScreenHeight = 576;

extern "C" {

// One node of the host's list of start parameters; the list belongs to the host.
struct StartParameter {
    const char* name;     // the parameter's name
    const char* value;    // its value, a decimal number as text
    StartParameter* next; // next node; null ends the list
};

// The plug-in's only entry: runs the whole game and returns 0, or -1 when a device
// cannot be opened or a map cannot be loaded.
int plugin_exec(StartParameter* list);

// Opens the screen in xRes x yRes at bpp bits per pixel (palette mode); negative on failure.
int FBInitialize(int xRes, int yRes, int bpp, int fd);
// Sets one palette entry (0 to 255 each); takes effect at FBSetupColors.
void FBSetColor(int index, int red, int green, int blue);
// Puts the palette entries set so far into effect; index 0 lets the TV picture through.
void FBSetupColors(void);
// Fills a rectangle, clipped to the screen.
void FBFillRect(int x, int y, int width, int height, int colour);
// Draws a vertical line from (x, y) downward, clipped to the screen.
void FBDrawVLine(int x, int y, int length, int colour);
// Sets one pixel; a pixel off the screen is ignored.
void FBPaintPixel(int x, int y, int colour);
// Copies width x height palette indices, row by row from the top, to (x, y), clipped.
void FBCopyImage(int x, int y, int width, int height, const std::uint8_t* pixels);
// Draws Latin-1 text in a font size pixels high with the top left of its line at (x, y)
// and returns its width in pixels, also when drawn below the screen (y >= 576), which is
// how texts are measured. Background 0 draws the glyphs only; any other background
// fills the text's area first.
int FBDrawString(int x, int y, int size, const char* text, int colour, int background);
// Releases the screen.
void FBClose(void);

// Opens the remote control; negative on failure.
int RcInitialize(int fd);
// Polls once without waiting: a reported key leaves its code in actcode, and realcode
// holds 14 or 31 only in polls that report OK or HOME.
void RcGetActCode(void);
// Releases the remote control.
void RcClose(void);

// The decimal number at the start of text.
int _atoi(const char* text);

// Key code of the latest poll; the plug-in sets it to 238 (no key) before each poll.
extern std::uint16_t actcode;
// 14 or 31 in polls that report OK or HOME; read only to recognise those two keys.
extern std::uint16_t realcode;
// The outcome flag: 0 running, 1 map solved, 2 map lost or abandoned (a turn's Outcome),
// 4 leave the game (the main menu's key 3).
extern int doexit;
}
