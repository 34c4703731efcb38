/*
 * Draws the main menu: a bar of three labelled fields along the bottom of the safe area and, above
 * it, attract screens that take turns by counting calls of mainMenu. All memory between calls sits
 * in the one MenuState, which each mainMenu call decrements and checks. A full draw paints the
 * background, the bar and the current attract screen, while a timed change repaints only the lines
 * above the bar. resetMainMenu puts the state back so that the next call draws in full.
 */
#include "screen/menu.h"

#include <span>

#include "host/host.h"
#include "host/settings.h"
#include "screen/board_view.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace {

// The bar with the three choices, and the dividers that reach 5 pixels past it.
constexpr int kBarTop = 445;
constexpr int kBarHeight = 60;
// The dividers start 5 pixels above the bar, at 440, and run 70 pixels, ending 5 pixels below its
// bottom at 505.
constexpr int kDividerTop = kBarTop - 5;
constexpr int kDividerLength = kBarHeight + 10;
constexpr int kLabelTop = 462;
constexpr int kLabelSize = 30;
constexpr int kLabelMeasureY = 596;
constexpr const char* kLabels[] = {"1: SPIELEN", "2: LEVELPACKS", "3: ENDE"};

// The attract screens use the lines above the bar.
constexpr int kAttractHeight = kDividerTop;

// Positions are absolute screen pixels, not offsets into the safe area.
struct Text {
    int x, y, size;
    Colour colour;
    const char* text;
};

constexpr Text kTitleTexts[] = {
    {220, 170, 100, ColourWhite, "T A R V O"},
    {500, 310, 30, ColourWhite, "Version 0.2"},
    {500, 350, 30, ColourWhite, "by Karmul"},
};

constexpr Text kDescriptionTexts[] = {
    {110, 30, 40, ColourWhite, "Spielbeschreibung:"},
    {110, 75, 40, ColourLightGrey, "Die Spielregeln sind ziemlich einfach: 'GEHE ZUM EXIT'"},
    {110, 115, 40, ColourLightGrey, "Bevor du in das Exit springst, versichere dich, dass du"},
    {110, 155, 40, ColourLightGrey, "alle Diamanten eingesammelt hast. Manchmal must du auch"},
    {110, 195, 40, ColourLightGrey, "Kisten auf die gruenen Felder schieben, bevor das Exit"},
    {110, 235, 40, ColourLightGrey, "sich oeffnet. Unterwegs begegnest du Schaltern, Laser"},
    {110, 275, 40, ColourLightGrey, "und Transportfeldern. Entgegen dem original Pelkaron"},
    {110, 315, 40, ColourLightGrey, "bist du nicht allein. Oft must du im Team mit drei"},
    {110, 355, 40, ColourLightGrey, "weiteren Spielern agieren und die Aufgaben koennen"},
    {110, 395, 40, ColourLightGrey, "nur geloest werden, wenn alle zusammen arbeiten..."},
};

constexpr Text kControlsTexts[] = {
    {90, 30, 40, ColourWhite, "Spielsteuerung:"},
    {90, 75, 40, ColourLightGrey, "HOCH, RUNTER, LINKS, RECHTS     - Bewegen"},
    {90, 115, 40, ColourLightGrey, "ROT, GRUEN, GELB, BLAU        - naechster Spieler"},
    {90, 155, 40, ColourLightGrey, "HOME                        - Level abbrechen"},
    {90, 195, 40, ColourLightGrey, "OK                        - Level von vorne"},
    {90, 235, 40, ColourLightGrey, "HELP                  - letzten Zug zurueck"},
    {90, 275, 40, ColourLightGrey, "MUTE              - Pause"},
    {90, 315, 40, ColourLightGrey, "0              - TV Hintergrund ein/aus"},
};

struct AttractScreen {
    std::span<const Text> texts;
    int calls; // how many calls of mainMenu it stays
};

// In the order in which they take turns: title, description, controls.
constexpr AttractScreen kScreens[] = {
    {kTitleTexts, 500},
    {kDescriptionTexts, 2000},
    {kControlsTexts, 2000},
};
constexpr int kScreenCount = int(std::size(kScreens));

// The menu's memory between calls.
struct MenuState {
    int countdown;            // calls left until the next attract screen
    int screenIndex;          // the attract screen showing
    int rememberedBackground; // the background the previous call saw; -1 before the first
};
// A countdown of 0 makes the first decrement give -1, so the first call never advances the screen.
// A remembered background of -1 makes that call draw in full unless backgroundIndex is -1.
constexpr MenuState kFreshMenu = {0, 0, -1};
MenuState menu = kFreshMenu;

void drawBar() {
    boardOverdrawn();
    FBFillRect(0, 0, kScreenWidth, kScreenHeight, settings.backgroundIndex);
    FBFillRect(settings.off_x, kBarTop, settings.end_x - settings.off_x, kBarHeight,
               ColourDarkBlue);
    // Example: off_x 40 and end_x 680 give 213-pixel fields, dividers at x 253 and 466, and the
    // first label centred on x 146.
    int field = (settings.end_x - settings.off_x) / 3;
    FBDrawVLine(settings.off_x + field, kDividerTop, kDividerLength, settings.backgroundIndex);
    FBDrawVLine(settings.off_x + 2 * field, kDividerTop, kDividerLength, settings.backgroundIndex);
    for (int k = 0; k < 3; ++k) {
        int w = textWidth(kLabels[k], kLabelSize, kLabelMeasureY);
        FBDrawString(settings.off_x + k * field + field / 2 - w / 2, kLabelTop, kLabelSize,
                     kLabels[k], ColourWhite, 0);
    }
}

void drawAttractScreen() {
    boardOverdrawn();
    const AttractScreen& screen = kScreens[menu.screenIndex];
    // Clears only the lines above kDividerTop, across the whole width, so the bar and the dividers
    // stay as they are.
    FBFillRect(0, 0, kScreenWidth, kAttractHeight, settings.backgroundIndex);
    for (const Text& t : screen.texts) FBDrawString(t.x, t.y, t.size, t.text, t.colour, 0);
    // Because the countdown restarts here, every draw of a screen, timed or full, gives it its
    // whole number of calls.
    menu.countdown = screen.calls;
}

} // namespace

void mainMenu(int redraw) {
    // The decrement happens on every call, a redraw included; the redraw then overrides any
    // advance and returns to the title. Example: once the title is drawn with 500, the 500th call
    // after that reaches 0 and shows the description.
    if (--menu.countdown == 0) menu.screenIndex = (menu.screenIndex + 1) % kScreenCount;
    if (redraw != 0) menu.screenIndex = 0;
    bool full = redraw != 0;
    // A background change needs a full draw because the bar surroundings and the dividers are
    // painted in backgroundIndex.
    if (settings.backgroundIndex != menu.rememberedBackground) {
        full = true;
        menu.rememberedBackground = settings.backgroundIndex;
    }
    if (full) {
        drawBar();
        drawAttractScreen();
    } else if (menu.countdown == 0) {
        drawAttractScreen();
    }
}

void resetMainMenu() {
    menu = kFreshMenu;
}
