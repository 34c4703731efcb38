/*
 * Draws the frame that both choosers share and waits for their keys; the frame clears the whole
 * screen, not just the safe area, then lays a blue title bar across the safe area's width.
 */
#include "screen/chooser.h"

#include "host/host.h"
#include "host/settings.h"
#include "screen/board_view.h"
#include "screen/message.h"

namespace {

constexpr int kTitleBarTop = 20; // below off_y
constexpr int kTitleBarHeight = 50;
constexpr int kTitleLeft = 20; // right of off_x

} // namespace

void drawChooserFrame(const char* title) {
    // Marked first because the clearing below wipes the board, so the next drawMap must repaint in
    // full.
    boardOverdrawn();
    FBFillRect(0, 0, kScreenWidth, kScreenHeight, settings.backgroundIndex);
    FBFillRect(settings.off_x, settings.off_y + kTitleBarTop, settings.end_x - settings.off_x,
               kTitleBarHeight, ColourBlue);
    FBDrawString(settings.off_x + kTitleLeft, settings.off_y + kTitleBarTop, kTitleBarHeight, title,
                 ColourWhite, 0);
}

std::uint16_t nextKey() {
    int ticksLeft = kWaitTicks;
    return waitForKey(ticksLeft);
}
