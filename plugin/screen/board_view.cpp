#include "screen/board_view.h"

#include <cstdio>
#include <cstring>

#include "board/cells.h"
#include "host/host.h"
#include "host/settings.h"
#include "screen/images.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace {

constexpr int kBoardCentreX = 360;
constexpr int kBoardCentreY = 275;
constexpr int kHeaderHeight = 26;
constexpr int kFooterHeight = 50;
constexpr int kHeaderTextSize = 26;
constexpr int kStatusTextSize = 30;

// A formatted line: at most 111 characters and the terminator.
constexpr int kTextArea = 112;
using Line = char[kTextArea];
static_assert(sizeof(HeaderText::line) == kTextArea);

// The background the previous call saw; -1, never a background, before the first call.
int rememberedBackground = -1;

void formatStatus(Line& line) {
    std::snprintf(line, kTextArea, "%s %02d/%02d   %s %d   %s%2d  ", "Level:", map.mapNumber,
                  map.mapCount, "Spieler:", map.playerCount, "Diamanten:", map.diamondsLeft);
}

// Composes the picture of the cell with byte cell and index index in buffer: the
// background, the tile, then a box, the beams and the first player standing there.
void composeCell(std::uint8_t cell, int index, Image& picture) {
    std::uint8_t* buffer = picture.data();
    std::memset(buffer, settings.backgroundIndex, kImageSize);
    int code = cell & kTileMask;
    bool box = (cell & kBox) != 0;
    if (isKey(code)) {
        MergeImage(buffer, tile[RedKey]->data(), kImageSize, kDarkShade[keyColour(code)]);
    } else if (code == Target) {
        std::memcpy(buffer, box ? boxOnTargetImage.data() : tile[Target]->data(), kImageSize);
    } else if (isDoor(code)) {
        const Image* image = hasHorizontalBars(code) ? tile[DoorRedA] : tile[DoorRedB];
        MergeImage(buffer, image->data(), kImageSize, kMiddleShade[doorColour(code)]);
    } else if (code < kTileCount && tile[code] != nullptr) {
        MergeImage(buffer, tile[code]->data(), kImageSize, kNoRecolour);
    } // the hole, and codes 30 and 31 that are no tiles, show the background
    if (box && code != Target) MergeImage(buffer, boxImage.data(), kImageSize, kNoRecolour);
    if (cell & kBeamH) MergeImage(buffer, beamAcrossImage.data(), kImageSize, kNoRecolour);
    if (cell & kBeamV) MergeImage(buffer, beamDownImage.data(), kImageSize, kNoRecolour);
    int players = map.playerCount < kMaxPlayers ? map.playerCount : kMaxPlayers;
    for (int k = 0; k < players; ++k) {
        if (map.playerPos[k] != index) continue;
        int colour = k == map.activePlayer ? kBrightShade[k] : kDarkShade[k];
        MergeImage(buffer, playerImage.data(), kImageSize, colour);
        break;
    }
}

void drawBoard() {
    BoardRect board = boardRect();
    int cells = boardCells(map);
    for (int index = 0; index < cells; ++index) {
        if (!cellOnScreen(index)) continue;
        Image cellImage;
        composeCell(map.cells[index], index, cellImage);
        FBCopyImage(board.x + kImageSide * (index % map.width),
                    board.y + kImageSide * (index / map.width), kImageSide, kImageSide,
                    cellImage.data());
    }
}

} // namespace

BoardRect boardRect() {
    return BoardRect{kBoardCentreX - kImageSide / 2 * map.width,
                     kBoardCentreY - kImageSide / 2 * map.height, kImageSide * map.width,
                     kImageSide * map.height};
}

HeaderText headerText() {
    HeaderText header{};
    header.x = settings.off_x + 20;
    header.size = kHeaderTextSize;
    const char* texts[3] = {orEmpty(map.packName), orEmpty(map.author), orEmpty(map.mapName)};
    int fixed = std::snprintf(nullptr, 0, "  by   -  %02d.  ", map.mapNumber);
    int room = kTextArea - 1 - fixed;
    int length[3], shown[3];
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        length[i] = static_cast<int>(strnlen(texts[i], kTextArea));
        shown[i] = length[i];
        total += length[i];
    }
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
        if (shown[i] < length[i] && shown[i] >= 3) {
            shown[i] -= 3;
            ellipsis[i] = "...";
        }
    }
    std::snprintf(header.line, kTextArea, "%.*s%s  by %.*s%s  -  %02d.  %.*s%s", shown[0], texts[0],
                  ellipsis[0], shown[1], texts[1], ellipsis[1], map.mapNumber, shown[2], texts[2],
                  ellipsis[2]);
    return header;
}

bool cellOnScreen(int index) {
    BoardRect board = boardRect();
    int x = board.x + kImageSide * (index % map.width);
    int y = board.y + kImageSide * (index / map.width);
    return x >= 0 && y >= 0 && x + kImageSide <= kScreenWidth && y + kImageSide <= kScreenHeight;
}

void drawMap(int full) {
    if (settings.backgroundIndex != rememberedBackground) {
        rememberedBackground = settings.backgroundIndex;
        full = 1;
    }
    Line line;
    if (full) {
        FBFillRect(0, 0, kScreenWidth, kScreenHeight, settings.backgroundIndex);
        FBFillRect(settings.off_x, settings.off_y, settings.end_x - settings.off_x, kHeaderHeight,
                   ColourDarkBlue);
        HeaderText header = headerText();
        FBDrawString(header.x, settings.off_y, header.size, header.line, ColourWhite, ColourTv);
        FBFillRect(settings.off_x, settings.end_y - kFooterHeight, settings.end_x - settings.off_x,
                   kFooterHeight, ColourBrightBlue);
    }
    drawBoard();
    formatStatus(line);
    FBDrawString(settings.off_x + 50, settings.end_y - 40, kStatusTextSize, line, ColourWhite,
                 ColourBrightBlue);
}

void resetBoardView() {
    rememberedBackground = -1;
}
