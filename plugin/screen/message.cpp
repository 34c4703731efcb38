/*
 * Draws checkerboard message boxes centred in the safe area, then either sleeps or waits for OK or
 * HOME. waitForKey shares its tick budget through a reference, so repeated calls count down one
 * total time.
 */
#include "screen/message.h"

#include <algorithm>

#include "host/host.h"
#include "host/keyfilter.h"
#include "host/settings.h"
#include "screen/board_view.h"
#include "screen/text.h"

namespace {

// Centre of the safe area, each half truncated toward zero.
int centreX() {
    return settings.off_x + (settings.end_x - settings.off_x) / 2;
}
int centreY() {
    return settings.off_y + (settings.end_y - settings.off_y) / 2;
}

} // namespace

void FBFillRectTrans(int x, int y, int width, int height, int colour) {
    if (width <= 0 || height <= 0) return;
    boardOverdrawn();
    // Offsets from the corner that lie on the screen, in 64 bits so that no corner or
    // size can overflow; the pattern stays anchored at the corner.
    long long firstRow = std::max(0LL, -(long long)y);
    long long endRow = std::min<long long>(height, (long long)kScreenHeight - y);
    long long firstColumn = std::max(0LL, -(long long)x);
    long long endColumn = std::min<long long>(width, (long long)kScreenWidth - x);
    for (long long i = firstRow; i < endRow; ++i) {
        // Starting at firstColumn plus the parity of firstColumn and i keeps row plus column
        // offset even. Example: with firstColumn 3 and row 0, painting starts at column 4.
        for (long long j = firstColumn + ((firstColumn ^ i) & 1); j < endColumn; j += 2)
            FBPaintPixel(int(x + j), int(y + i), colour);
    }
}

void FBCenterInfo(const char* text, int size, int textColour, int boxColour, int microseconds) {
    text = orEmpty(text);
    int cx = centreX();
    int cy = centreY();
    int w = textWidth(text, size, kScreenHeight + size);
    // The box reaches 30 pixels past the text on each side and 15 pixels above and below it.
    FBFillRectTrans(cx - w / 2 - 30, cy - size / 2 - 15, w + 60, size + 30, boxColour);
    FBDrawString(cx - w / 2, cy - size / 2, size, text, textColour, 0);
    sleep_usec(microseconds);
}

int FBCenterDialog(const char* title, int titleSize, const char* prompt, int promptSize,
                   int textColour, int boxColour) {
    title = orEmpty(title);
    prompt = orEmpty(prompt);
    int cx = centreX();
    int cy = centreY();
    int tw = textWidth(title, titleSize, kScreenHeight + titleSize);
    int pw = textWidth(prompt, promptSize, kScreenHeight + promptSize);
    int m = std::max(tw, pw);
    // This is the title and the prompt plus three 15-pixel gaps: one above the title, one between
    // the lines and one below the prompt.
    int boxHeight = titleSize + promptSize + 45;
    int top = cy - boxHeight / 2;
    FBFillRectTrans(cx - m / 2 - 30, top, m + 60, boxHeight, boxColour);
    FBDrawString(cx - tw / 2, top + 15, titleSize, title, textColour, 0);
    FBDrawString(cx - pw / 2, top + titleSize + 30, promptSize, prompt, textColour, 0);
    // Other keys do not restart the time: the question goes away after 30 seconds.
    for (int ticksLeft = kWaitTicks;;) {
        // ticksLeft carries over between calls, so ignored keys do not extend the wait.
        std::uint16_t key = waitForKey(ticksLeft);
        if (key == KeyHome) return 1;
        if (key == KeyOk) return 0;
    }
}

std::uint16_t waitForKey(int& ticksLeft) {
    for (;;) {
        sleep_usec(10000);
        // The tick is counted before the poll, so the call that uses up the last tick returns HOME
        // without polling.
        if (--ticksLeft <= 0) return KeyHome;
        RCGetFilteredActCode();
        if (rccode != KeyNone) return rccode;
    }
}
