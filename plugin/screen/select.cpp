#include "screen/select.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/mapstate.h"
#include "board/pack.h"
#include "files/config.h"
#include "files/progress.h"
#include "frame/host.h"
#include "frame/keys.h"
#include "frame/settings.h"
#include "screen/message.h"
#include "screen/palette.h"

namespace {

// Both screens: a title bar under the top of the safe area, the entries below it.
constexpr int kTitleBarTop = 20; // below off_y
constexpr int kTitleBarHeight = 50;
constexpr int kTitleLeft = 20;   // right of off_x
constexpr int kEntriesTop = 90;  // below off_y
constexpr int kEntriesLeft = 40; // right of off_x

constexpr Colour kSelected = ColourGreen;
constexpr Colour kPlayable = ColourBlue;
constexpr Colour kLocked = ColourRed;

// Messages of the pack screen: text size and how long they stay.
constexpr int kInfoSize = 40;
constexpr int kInfoMicros = 2000000;

// The background, the title bar and its title.
void drawFrame(const char* title) {
    FBFillRect(0, 0, kScreenWidth, kScreenHeight, backgroundIndex);
    FBFillRect(off_x, off_y + kTitleBarTop, end_x - off_x, kTitleBarHeight, ColourBlue);
    FBDrawString(off_x + kTitleLeft, off_y + kTitleBarTop, kTitleBarHeight, title, ColourWhite, 0);
}

// The next key pressed, or KeyHome after 30 seconds without any key.
std::uint16_t nextKey() {
    int ticksLeft = kWaitTicks;
    return waitForKey(ticksLeft);
}

// ---- The level screen -------------------------------------------------------------

// Map boxes: 30 x 30 pixels, 35 pixels apart; the first row starts one step right of
// the left edge of the entries, so that map i of the first row stands at step i.
constexpr int kBoxSize = 30;
constexpr int kBoxStep = 35;
constexpr int kLabelSize = 30;

struct MapGrid {
    int count;     // maps in the pack
    int playable;  // highest map that can be chosen
    int columns;   // boxes in a row
    int rows;      // rows shown at once
    int firstRow;  // row at the top of the screen
    int selection; // 0 when the pack has no map
};

// Boxes that fit from start in steps of kBoxStep, at least one.
int fitting(int start, int end) {
    int room = end - start - kBoxSize;
    return room < 0 ? 1 : room / kBoxStep + 1;
}

MapGrid mapGrid() {
    MapGrid grid{};
    grid.count = map.mapCount;
    // Map 1 can always be played; nothing can in a pack without maps.
    grid.playable = grid.count == 0 ? 0 : std::clamp<int>(highestMap, 1, grid.count);
    grid.selection = grid.count == 0 ? 0 : std::clamp<int>(map.mapNumber, 1, grid.playable);
    grid.columns = fitting(off_x + kEntriesLeft + kBoxStep, std::min<int>(end_x, kScreenWidth));
    grid.rows = fitting(off_y + kEntriesTop, std::min<int>(end_y, kScreenHeight));
    return grid;
}

int rowOf(const MapGrid& grid, int i) {
    return (i - 1) / grid.columns;
}

int totalRows(const MapGrid& grid) {
    return (grid.count + grid.columns - 1) / grid.columns;
}

bool isShown(const MapGrid& grid, int i) {
    int row = rowOf(grid, i);
    return row >= grid.firstRow && row < grid.firstRow + grid.rows;
}

int boxX(const MapGrid& grid, int i) {
    return off_x + kEntriesLeft + kBoxStep * ((i - 1) % grid.columns + 1);
}

int boxY(const MapGrid& grid, int i) {
    return off_y + kEntriesTop + kBoxStep * (rowOf(grid, i) - grid.firstRow);
}

// " 07 ": the number with at least two digits between two blanks.
struct MapLabel {
    char text[8]; // " 255 " at the most

    explicit MapLabel(std::uint8_t i) { std::snprintf(text, sizeof text, " %02u ", unsigned(i)); }
};

void drawMapBox(const MapGrid& grid, int i, int colour) {
    if (isShown(grid, i)) FBFillRect(boxX(grid, i), boxY(grid, i), kBoxSize, kBoxSize, colour);
}

void drawMapLabel(const MapGrid& grid, int i) {
    if (isShown(grid, i))
        FBDrawString(boxX(grid, i), boxY(grid, i), kLabelSize, MapLabel(std::uint8_t(i)).text,
                     ColourWhite, 0);
}

int plainColour(const MapGrid& grid, int i) {
    return i <= grid.playable ? kPlayable : kLocked;
}

void drawMapScreen(const MapGrid& grid) {
    drawFrame("Bitte Level auswaehlen:");
    // Boxes first: a label wider than its box (as with wide fonts) then still shows whole.
    for (int i = 1; i <= grid.count; ++i)
        drawMapBox(grid, i, i == grid.selection ? kSelected : plainColour(grid, i));
    for (int i = 1; i <= grid.count; ++i) drawMapLabel(grid, i);
}

// Draws box i again in colour, then its label and the labels from its left that reach
// into it.
void redrawMapEntry(const MapGrid& grid, int i, int colour) {
    drawMapBox(grid, i, colour);
    int first = i;
    int rowStart = i - (i - 1) % grid.columns;
    while (first > rowStart) {
        int left = first - 1;
        int reach = boxX(grid, left) + textWidth(MapLabel(std::uint8_t(left)).text, kLabelSize,
                                                 kScreenHeight + kLabelSize);
        if (reach <= boxX(grid, i)) break;
        first = left;
    }
    for (int k = first; k <= i; ++k) drawMapLabel(grid, k);
}

// Moves the selection to map i: the two boxes concerned are drawn again, or the whole
// screen when the rows must scroll to show map i.
void moveSelection(MapGrid& grid, int i) {
    int from = grid.selection;
    grid.selection = i;
    int row = rowOf(grid, i);
    int firstRow = std::clamp(grid.firstRow, row - grid.rows + 1, row);
    if (firstRow != grid.firstRow || !isShown(grid, from)) {
        grid.firstRow = firstRow;
        drawMapScreen(grid);
        return;
    }
    redrawMapEntry(grid, from, plainColour(grid, from));
    redrawMapEntry(grid, i, kSelected);
}

// Shows the rows one further up (by -1) or down (by 1), when there are any.
void scrollRows(MapGrid& grid, int by) {
    int firstRow = std::clamp(grid.firstRow + by, 0, std::max(0, totalRows(grid) - grid.rows));
    if (firstRow == grid.firstRow) return;
    grid.firstRow = firstRow;
    drawMapScreen(grid);
}

// ---- The pack screen --------------------------------------------------------------

constexpr int kPackBarWidth = 300;
constexpr int kPackBarHeight = 36;
constexpr int kPackStep = 40;
constexpr int kPackNameLeft = 50; // right of off_x
constexpr int kPackNameSize = 36;
constexpr char kBuiltinEntry[] = "internal";

struct PackList {
    char names[1 + kMaxPackFiles][kMaxPackFileName + 1];
    int count; // entries, "internal" included
};

// Whether a directory entry can be offered: ".map" in its name, and the name short
// enough for a list entry and, after the directory, for packPath.
bool offered(const char* name, std::size_t directoryLength) {
    std::size_t length = std::strlen(name);
    return std::strstr(name, ".map") != nullptr && length <= kMaxPackFileName &&
           directoryLength + length <= kMaxPackPath;
}

void listPacks(PackList& list) {
    std::memcpy(list.names[0], kBuiltinEntry, sizeof kBuiltinEntry);
    list.count = 1;
    DIR* directory = opendir(GamefilePath);
    if (directory == nullptr) return;
    std::size_t directoryLength = strnlen(GamefilePath, sizeof GamefilePath);
    while (list.count < 1 + kMaxPackFiles) {
        const dirent* entry = readdir(directory);
        if (entry == nullptr) break;
        if (!offered(entry->d_name, directoryLength)) continue;
        std::memcpy(list.names[list.count], entry->d_name, std::strlen(entry->d_name) + 1);
        ++list.count;
    }
    closedir(directory);
}

void drawPackEntry(const PackList& list, int j, int colour) {
    int y = off_y + kEntriesTop + kPackStep * j;
    FBFillRect(off_x + kEntriesLeft, y, kPackBarWidth, kPackBarHeight, colour);
    FBDrawString(off_x + kPackNameLeft, y, kPackNameSize, list.names[j], ColourWhite, 0);
}

// Draws the pack screen; false, after saying so, when there is no pack file to offer.
bool drawPackScreen(const PackList& list, int selection) {
    drawFrame("Bitte Levelpack auswaehlen:");
    if (list.count == 1) {
        FBCenterInfo("Keine Levelpacks gefunden!", kInfoSize, ColourWhite, ColourDarkBlue,
                     kInfoMicros);
        return false;
    }
    for (int j = 0; j < list.count; ++j)
        drawPackEntry(list, j, j == selection ? kSelected : kPlayable);
    return true;
}

// Makes entry j the current pack, the built-in one when the file cannot be used, and
// starts it from map 1.
void choosePack(const PackList& list, int j) {
    if (j == 0) {
        selectBuiltinPack();
    } else {
        char path[kMaxPackPath + 1];
        std::snprintf(path, sizeof path, "%s%s", GamefilePath, list.names[j]);
        if (readGamefile(path) != 0) {
            FBCenterInfo("STRUKTURFEHLER IN LEVELPACK!", kInfoSize, ColourWhite, ColourDarkBlue,
                         kInfoMicros);
            selectBuiltinPack();
        }
    }
    getGamefile_Info();
    map.mapNumber = 1;
    highestMap = enableAllMaps != 0 ? map.mapCount : 1;
}

} // namespace

int selectMap() {
    MapGrid grid = mapGrid();
    if (grid.count > 0) grid.firstRow = std::max(0, rowOf(grid, grid.selection) - grid.rows + 1);
    drawMapScreen(grid);
    for (;;) {
        switch (nextKey()) {
        case KeyHome: return -1;
        case KeyOk: return grid.count == 0 ? -1 : grid.selection;
        case Key0:
            toggleBackground();
            drawMapScreen(grid);
            break;
        case KeyLeft:
            if (grid.selection > 1) moveSelection(grid, grid.selection - 1);
            break;
        case KeyRight:
            if (grid.selection < grid.playable) moveSelection(grid, grid.selection + 1);
            break;
        case KeyUp:
            if (grid.selection > grid.columns)
                moveSelection(grid, grid.selection - grid.columns);
            else
                scrollRows(grid, -1);
            break;
        case KeyDown:
            if (grid.selection + grid.columns <= grid.playable)
                moveSelection(grid, grid.selection + grid.columns);
            else
                scrollRows(grid, 1);
            break;
        default: break;
        }
    }
}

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
