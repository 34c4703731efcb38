#include "screencheck.h"

#include <string>

#include "board/cells.h"
#include "hostlib.h"
#include "screen/board_view.h"
#include "screen/text.h"
#include "text.h"

// The board as the playing screen shows it: cells off the screen, and the header's text,
// measured in tarvo-box's font. Runs with the map loaded into the game's record map.
void checkScreen(const MapState& board, const check::Warn& warn) {
    int cellCount = boardCells(board);
    int hidden = 0, first = -1;
    for (int j = 0; j < cellCount; ++j) {
        if (cellOnScreen(j)) continue;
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
    if (line.size() < name.size() ||
        line.compare(line.size() - name.size(), name.size(), name) != 0) {
        warn(-1, "the header cuts the map's name: it shows \"" + terminalText(header.line) + "\"");
        return;
    }
    // Measured in tarvo-box's font; the stand-in bitmap font of a build without FreeType
    // has other widths, and no say.
    if (host::fontName() == "built-in") return;
    int width = textWidth(header.line, header.size, kScreenHeight + header.size);
    if (header.x + width > kScreenWidth) {
        warn(-1, "the header runs " + std::to_string(header.x + width - kScreenWidth) +
                     " pixels past the screen's edge, cutting the map's name");
    }
}

bool boardFitsScreen(int width, int height) {
    MapState saved = map;
    map.width = std::uint8_t(width);
    map.height = std::uint8_t(height);
    bool fits = true;
    for (int j = 0; j < width * height && fits; ++j) fits = cellOnScreen(j);
    map = saved;
    return fits;
}
