/*
 * Keeps the one Settings record and starts it from kLoaded; it can reset all of it, or only the
 * fields the start parameters set.
 */
#include "settings.h"

namespace {

// The settings of a freshly loaded plug-in.
constexpr Settings kLoaded = {
    kDefaultOffX, kDefaultOffY, kDefaultEndX, kDefaultEndY, 0, kDefaultRepeatPolls, 0, 0, {}};

} // namespace

// kLoaded fills the fields in declaration order: rcblk_anf, backgroundIndex and enableAllMaps are
// 0, and GamefilePath is empty.
Settings settings = kLoaded;

// backgroundIndex, enableAllMaps and GamefilePath are also left as they are.
void applyStartDefaults() {
    settings.off_x = kLoaded.off_x;
    settings.off_y = kLoaded.off_y;
    settings.end_x = kLoaded.end_x;
    settings.end_y = kLoaded.end_y;
    settings.rcblk_rep = kLoaded.rcblk_rep;
}

void resetSettings() {
    settings = kLoaded;
}

void toggleBackground() {
    settings.backgroundIndex = settings.backgroundIndex == 0 ? 1 : 0;
}
