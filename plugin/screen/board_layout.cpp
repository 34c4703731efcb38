// The playing screen's layout: where the board lies and which of its cells are drawn, and
// the header's text. No drawing, so that the tools can ask it too.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "board/cells.h"
#include "host/host.h"
#include "host/settings.h"
#include "screen/board_view.h"
#include "screen/images.h"
#include "screen/text.h"

namespace {

constexpr int kBoardCentreX = 360;
constexpr int kBoardCentreY = 275;
constexpr int kHeaderTextSize = 26;
constexpr std::size_t kHeaderLine = sizeof(HeaderText::line);

} // namespace

BoardRect boardRect() {
    // The board is centred on (360, 275); kImageSide / 2 is taken before the multiplication, so
    // with an odd side the offset rounds down per cell.
    return BoardRect{kBoardCentreX - kImageSide / 2 * map.width,
                     kBoardCentreY - kImageSide / 2 * map.height, kImageSide * map.width,
                     kImageSide * map.height};
}

bool pictureOnScreen(int x, int y) {
    return x >= 0 && y >= 0 && x + kImageSide <= kScreenWidth && y + kImageSide <= kScreenHeight;
}

HeaderText headerText() {
    HeaderText header{};
    header.x = settings.off_x + 20;
    header.size = kHeaderTextSize;
    const char* texts[3] = {orEmpty(map.packName), orEmpty(map.author), orEmpty(map.mapName)};
    // Measures the frame around the three texts: for map 7 it is "  by   -  07.  ", 15 characters.
    int fixed = std::snprintf(nullptr, 0, "  by   -  %02d.  ", map.mapNumber);
    // What the three texts may share of the line, keeping one byte for the terminator.
    int room = int(kHeaderLine) - 1 - fixed;
    int length[3], shown[3];
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        length[i] = static_cast<int>(strnlen(texts[i], kHeaderLine));
        shown[i] = length[i];
        total += length[i];
    }
    // Too long: shortest text first, each gets at most an even share of the room left, and what a
    // short text leaves goes to the longer ones; with room 30 and lengths 5, 20, 40 they get 5, 12
    // and 13.
    if (total > room) {
        int order[3] = {0, 1, 2}; // shortest first
        for (int i = 1; i < 3; ++i)
            for (int j = i; j > 0 && length[order[j]] < length[order[j - 1]]; --j) {
                int t = order[j];
                order[j] = order[j - 1];
                order[j - 1] = t;
            }
        for (int k = 0; k < 3; ++k) {
            int i = order[k];
            int share = room / (3 - k);
            shown[i] = length[i] < share ? length[i] : share;
            room -= shown[i];
        }
    }
    const char* ellipsis[3];
    for (int i = 0; i < 3; ++i) {
        ellipsis[i] = "";
        // A cut text of three or more characters gives its last three to the ellipsis, keeping its
        // width; a shorter cut shows none.
        if (shown[i] < length[i] && shown[i] >= 3) {
            shown[i] -= 3;
            ellipsis[i] = "...";
        }
    }
    std::snprintf(header.line, kHeaderLine, "%.*s%s  by %.*s%s  -  %02d.  %.*s%s", shown[0],
                  texts[0], ellipsis[0], shown[1], texts[1], ellipsis[1], map.mapNumber, shown[2],
                  texts[2], ellipsis[2]);
    return header;
}

bool cellOnScreen(int index) {
    BoardRect board = boardRect();
    return pictureOnScreen(board.x + kImageSide * (index % map.width),
                           board.y + kImageSide * (index / map.width));
}
