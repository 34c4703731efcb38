#include "frame/mainloop.h"

#include "board/loader.h"
#include "board/mapstate.h"
#include "files/config.h"
#include "files/progress.h"
#include "host/host.h"
#include "host/keyfilter.h"
#include "host/settings.h"
#include "rules/play.h"
#include "rules/turn.h"
#include "screen/board_view.h"
#include "screen/menu.h"
#include "screen/message.h"
#include "screen/palette.h"
#include "screen/levelselect.h"
#include "screen/packselect.h"

namespace {

// doexit's value when the player leaves the game from the main menu.
constexpr int kLeaveGame = 4;

constexpr int kPollMicros = 10000;
constexpr int kMessageMicros = 2000000;

// What a level loop ends with.
enum class LevelEnd { BackToMenu, MapDoesNotLoad };

// Releases both devices, the remote control first.
void closeDevices() {
    RcClose();
    FBClose();
}

// Polls until a turn ends the map: a delivered key, or rcblk_rep keyless polls in a
// row (an idle tick), runs one turn and a redraw.
void playUntilOutcome() {
    std::uint16_t idleTicks = 0; // keyless polls in a row since the last turn
    while (doexit == kRunning) {
        sleep_usec(kPollMicros);
        RCGetFilteredActCode();
        if (rccode == KeyNone) {
            ++idleTicks;
            if (idleTicks < settings.rcblk_rep) continue;
        }
        idleTicks = 0;
        if (rccode == Key0) toggleBackground();
        Play();
        drawMap(0);
    }
}

// Plays map number and the maps after it until the player returns to the menu.
LevelEnd levelLoop(int number) {
    doexit = kRunning;
    map.mapNumber = std::uint8_t(number);
    for (;;) {
        if (startMap(map.mapNumber) != kLoadOk) return LevelEnd::MapDoesNotLoad;
        drawMap(1);
        playUntilOutcome();

        if (doexit == kMapSolved) {
            if (map.mapNumber < map.mapCount) {
                map.mapNumber = std::uint8_t(map.mapNumber + 1);
                if (highestMap < map.mapNumber) highestMap = map.mapNumber;
                FBCenterInfo("GEWONNEN", 80, ColourWhite, ColourDarkBlue, kMessageMicros);
                doexit = kRunning;
                continue;
            }
            if (highestMap < map.mapCount) highestMap = map.mapCount;
            FBCenterInfo("RESPEKT, ALLE LEVEL GESCHAFFT", 40, ColourWhite, ColourDarkBlue,
                         kMessageMicros);
            break;
        }
        if (FBCenterDialog("VERLOREN", 80, "OK: noch einmal   HOME: abbruch", 32, ColourWhite,
                           ColourDarkBlue) == 0) {
            doexit = kRunning;
            continue;
        }
        break;
    }
    doexit = kRunning;
    mainMenu(1);
    return LevelEnd::BackToMenu;
}

} // namespace

int tarvo_exec(int framebufferFd, int remoteFd) {
    if (FBInitialize(720, 576, 8, framebufferFd) < 0) return -1;
    if (RcInitialize(remoteFd) < 0) {
        // The screen was opened: a host should get it back even when the game cannot run.
        FBClose();
        return -1;
    }
    loadPalette();
    // The progress file lies in the directory the configuration names.
    readConfigfile();
    readStatfile();
    mainMenu(1);
    doexit = kRunning;

    while (doexit != kLeaveGame) {
        sleep_usec(kPollMicros);
        mainMenu(0);
        RCGetFilteredActCode();
        switch (rccode) {
        case Key0:
            toggleBackground();
            mainMenu(0);
            break;
        case Key1: {
            int chosen = selectMap();
            if (chosen == -1) {
                mainMenu(1);
            } else if (levelLoop(chosen) == LevelEnd::MapDoesNotLoad) {
                closeDevices();
                return -1;
            }
            break;
        }
        case Key2:
            selectGamefile();
            mainMenu(1);
            break;
        case Key3: doexit = kLeaveGame; break;
        default: break;
        }
    }

    if (FBCenterDialog("Aktuellen Spielstand speichern?", 40, "OK: Ja        HOME: Nein", 32,
                       ColourWhite, ColourDarkBlue) == 0 &&
        writeStatfile() != 0) {
        // The old progress file stays as it was; the player should know. The menu is drawn
        // again first, so the question's box does not show through the message's.
        mainMenu(1);
        FBCenterInfo("SPEICHERN FEHLGESCHLAGEN", 40, ColourWhite, ColourDarkBlue, kMessageMicros);
    }
    actcode = KeyNone;
    closeDevices();
    return 0;
}
