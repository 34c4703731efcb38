// Message boxes over whatever is on the screen: a timed line of information and a
// question answered with OK or HOME. The box is a checkerboard, so the picture below
// stays visible through it. None of them restores the screen: the caller redraws.
#pragma once

#include <cstdint>

// Polls a waiting screen makes without a key before it gives up (about 30 seconds).
inline constexpr int kWaitTicks = 3000;

// Paints every pixel of the rectangle whose column and row offsets from its top-left
// corner add up to an even number, and leaves the others alone. Only the part on the
// screen is painted; nothing when width or height is 0 or less.
void FBFillRectTrans(int x, int y, int width, int height, int colour);

// Shows text at size (the height of its line) in a box centred in the safe area, then
// sleeps for the given time and returns. Keys pressed meanwhile are not read.
void FBCenterInfo(const char* text, int size, int textColour, int boxColour, int microseconds);

// Shows a title over a prompt, each centred on its own width, in one box centred in the
// safe area, and waits for an answer: 0 for OK; 1 for HOME, or when no OK or HOME came
// within kWaitTicks polls of 10 ms. Other keys are read and ignored.
int FBCenterDialog(const char* title, int titleSize, const char* prompt, int promptSize,
                   int textColour, int boxColour);

// One step of a waiting screen: sleeps 10 ms, counts the tick off ticksLeft and polls
// the remote control, until a key arrives; returns its code. Returns KeyHome, without a
// poll, once ticksLeft reaches 0: a screen left alone answers as if HOME was pressed.
std::uint16_t waitForKey(int& ticksLeft);
