#include "screen/packselect.h"

#include "files/packdir.h"
#include "host/host.h"
#include "host/keys.h"
#include "host/settings.h"
#include "screen/chooser.h"
#include "screen/message.h"

namespace {

constexpr int kPackBarWidth = 300;
constexpr int kPackBarHeight = 36;
constexpr int kPackStep = 40;
constexpr int kPackNameLeft = 50; // right of off_x
constexpr int kPackNameSize = 36;

// Messages of the pack screen: text size and how long they stay.
constexpr int kInfoSize = 40;
constexpr int kInfoMicros = 2000000;

void drawPackEntry(const PackList& list, int j, int colour) {
    int y = settings.off_y + kEntriesTop + kPackStep * j;
    FBFillRect(settings.off_x + kEntriesLeft, y, kPackBarWidth, kPackBarHeight, colour);
    FBDrawString(settings.off_x + kPackNameLeft, y, kPackNameSize, list.names[j], ColourWhite, 0);
}

// Draws the pack screen; false, after saying so, when there is no pack file to offer.
bool drawPackScreen(const PackList& list, int selection) {
    drawChooserFrame("Bitte Levelpack auswaehlen:");
    if (list.count == 1) {
        FBCenterInfo("Keine Levelpacks gefunden!", kInfoSize, ColourWhite, ColourDarkBlue,
                     kInfoMicros);
        return false;
    }
    for (int j = 0; j < list.count; ++j)
        drawPackEntry(list, j, j == selection ? kSelected : kPlayable);
    return true;
}

// Makes entry j the current pack from map 1, saying so when the file cannot be used and
// the built-in pack takes its place.
void choosePack(const PackList& list, int j) {
    if (!switchPack(list, j)) {
        FBCenterInfo("STRUKTURFEHLER IN LEVELPACK!", kInfoSize, ColourWhite, ColourDarkBlue,
                     kInfoMicros);
    }
}

} // namespace

void selectGamefile() {
    PackList list;
    listPacks(list);
    int selection = 0;
    if (!drawPackScreen(list, selection)) return;
    for (;;) {
        switch (nextKey()) {
        case KeyHome: return;
        case KeyOk: choosePack(list, selection); return;
        case Key0:
            toggleBackground();
            drawPackScreen(list, selection);
            break;
        case KeyUp:
            if (selection > 0) {
                drawPackEntry(list, selection, kPlayable);
                drawPackEntry(list, --selection, kSelected);
            }
            break;
        case KeyDown:
            if (selection < list.count - 1) {
                drawPackEntry(list, selection, kPlayable);
                drawPackEntry(list, ++selection, kSelected);
            }
            break;
        default: break;
        }
    }
}
