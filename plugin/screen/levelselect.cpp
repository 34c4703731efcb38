#include "screen/levelselect.h"

#include <algorithm>
#include <cstdio>

#include "board/mapstate.h"
#include "files/progress.h"
#include "host/host.h"
#include "host/keys.h"
#include "host/settings.h"
#include "screen/chooser.h"
#include "screen/text.h"

namespace {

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
    grid.columns = fitting(settings.off_x + kEntriesLeft + kBoxStep,
                           std::min<int>(settings.end_x, kScreenWidth));
    grid.rows = fitting(settings.off_y + kEntriesTop, std::min<int>(settings.end_y, kScreenHeight));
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
    return settings.off_x + kEntriesLeft + kBoxStep * ((i - 1) % grid.columns + 1);
}

int boxY(const MapGrid& grid, int i) {
    return settings.off_y + kEntriesTop + kBoxStep * (rowOf(grid, i) - grid.firstRow);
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
    drawChooserFrame("Bitte Level auswaehlen:");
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
