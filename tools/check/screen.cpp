/*
 * Checks a loaded map against the playing screen's layout: which cells never get drawn, and
 * whether the header shows the map's whole name. ShownBoard puts the board into the game's global
 * record map and applies the start defaults for the life of a scope. Its destructor restores the
 * saved map and settings, so cellOnScreen and headerText read the board being checked.
 * screenWarnings counts the cells off the screen and then compares the header's tail with the
 * name. boardFitsScreen runs the same cell test on an empty board of a given size.
 */
#include "screen.h"

#include <string>

#include "board/cells.h"
#include "host/settings.h"
#include "hostlib.h"
#include "screen/board_view.h"
#include "screen/text.h"
#include "text.h"

namespace check {

namespace {

// Lays out board as the playing screen shows it in the default safe area while it lives:
// the screen's layout reads the game's record map and the settings, which are put back
// afterwards.
class ShownBoard {
  public:
    // The globals are copied before they are overwritten; the destructor writes these copies back.
    explicit ShownBoard(const MapState& board) : savedMap(map), savedSettings(settings) {
        map = board;
        applyStartDefaults();
    }
    ~ShownBoard() {
        map = savedMap;
        settings = savedSettings;
    }
    // Copying is deleted so the saved state is restored once, by the one owner.
    ShownBoard(const ShownBoard&) = delete;
    ShownBoard& operator=(const ShownBoard&) = delete;

  private:
    MapState savedMap;
    Settings savedSettings;
};

} // namespace

void screenWarnings(const MapState& board, const Warn& warn) {
    ShownBoard shown(board);
    int cellCount = boardCells(board);
    int hidden = 0, first = -1;
    for (int j = 0; j < cellCount; ++j) {
        if (cellOnScreen(j)) continue;
        // Only the first hidden cell becomes the warning's place; the rest are only counted.
        if (hidden++ == 0) first = j;
    }
    if (hidden > 0) {
        warn(first, std::to_string(hidden) + " of the " + std::to_string(cellCount) +
                        " cells lie off the screen and are never drawn (the board is " +
                        std::to_string(board.width) + " x " + std::to_string(board.height) + ")");
    }
    HeaderText header = headerText();
    std::string name = orEmpty(board.mapName);
    std::string line = header.line;
    // The header must end with the whole name; a shorter line or a different tail means it was
    // cut. The return skips the width test, which would only repeat the warning.
    if (line.size() < name.size() ||
        line.compare(line.size() - name.size(), name.size(), name) != 0) {
        warn(-1, "the header cuts the map's name: it shows \"" + terminalText(header.line) + "\"");
        return;
    }
    int width = host::builtinTextWidth(header.size, header.line);
    // header.x + width - kScreenWidth is the overflow in pixels, given in the message.
    if (header.x + width > kScreenWidth) {
        warn(-1, "the header runs " + std::to_string(header.x + width - kScreenWidth) +
                     " pixels past the screen's edge, cutting the map's name");
    }
}

bool boardFitsScreen(int width, int height) {
    MapState board{};
    board.width = std::uint8_t(width);
    board.height = std::uint8_t(height);
    ShownBoard shown(board);
    // One cell off the screen is enough to answer false.
    for (int j = 0; j < width * height; ++j)
        if (!cellOnScreen(j)) return false;
    return true;
}

} // namespace check
