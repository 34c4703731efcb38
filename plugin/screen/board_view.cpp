#include "screen/board_view.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "board/cells.h"
#include "host/host.h"
#include "host/settings.h"
#include "screen/cellcache.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace {

constexpr int kHeaderHeight = 26;
constexpr int kFooterHeight = 50;
constexpr int kStatusTextSize = 30;
constexpr int kStatusTop = 40; // above end_y

// A formatted line: at most 111 characters and the terminator.
constexpr int kTextArea = 112;
using Line = char[kTextArea];

void formatStatus(Line& line) {
    std::snprintf(line, kTextArea, "%s %02d/%02d   %s %d   %s%2d  ", "Level:", map.mapNumber,
                  map.mapCount, "Spieler:", map.playerCount, "Diamanten:", map.diamondsLeft);
}

// What the playing screen shows: the board record and the settings it was drawn from,
// and what stood on each cell, so that a redraw repaints only what changed.
struct OnScreen {
    bool shown; // false: the screen shows something else, and the next call repaints in full
    std::uint8_t background;
    std::array<std::uint16_t, 4> safeArea; // off_x, off_y, end_x, end_y
    MapState drawn;                        // its cells, players, numbers and texts as drawn
    std::array<std::uint8_t, kMaxCells> overlays;
    BoardRect board; // where the board lies
};

OnScreen onScreen;

// Runs of fields of the board record that lie next to each other, compared as bytes so
// that the test whether anything changed costs a few words.
struct Run {
    std::size_t from, to;
};
constexpr Run kNumbers = {offsetof(MapState, mapNumber), offsetof(MapState, bonusCount)};
constexpr Run kSize = {offsetof(MapState, width), offsetof(MapState, playerCount)};
constexpr Run kPlayers = {offsetof(MapState, playerCount), offsetof(MapState, activePlayer) + 1};
constexpr Run kPositions = {offsetof(MapState, playerPos), offsetof(MapState, laserSwitchPos)};
constexpr Run kTexts = {offsetof(MapState, mapName), offsetof(MapState, packPath)};
static_assert(kNumbers.to - kNumbers.from == 2 && kSize.to - kSize.from == 2 &&
                  kPlayers.to - kPlayers.from == 2 && kPositions.to - kPositions.from == 8 &&
                  kTexts.to - kTexts.from == 3 * sizeof(const char*),
              "each run holds its fields and nothing else");
static_assert(offsetof(Settings, end_y) - offsetof(Settings, off_x) == 6,
              "the safe area lies in four neighbouring fields");

std::uint8_t* bytesOf(MapState& board, Run run) {
    return reinterpret_cast<std::uint8_t*>(&board) + run.from;
}

bool changed(Run run) {
    return std::memcmp(bytesOf(map, run), bytesOf(onScreen.drawn, run), run.to - run.from) != 0;
}

void remember(Run run) {
    std::memcpy(bytesOf(onScreen.drawn, run), bytesOf(map, run), run.to - run.from);
}

// Whether what the whole screen depends on changed: the background, the safe area, the
// board's size, or the header's texts and numbers (the map's number and count).
bool layoutChanged() {
    return !onScreen.shown || settings.backgroundIndex != onScreen.background ||
           std::memcmp(&settings.off_x, onScreen.safeArea.data(), sizeof onScreen.safeArea) != 0 ||
           changed(kNumbers) || changed(kSize) || changed(kTexts);
}

// What stands on the cell with index index: the first player there, if any.
int overlayAt(int index) {
    int players = map.playerCount < kMaxPlayers ? map.playerCount : kMaxPlayers;
    for (int k = 0; k < players; ++k)
        if (map.playerPos[k] == index) return playerOverlay(k, k == map.activePlayer);
    return kNoPlayer;
}

// Draws the cell with index index as it is now, with overlay standing on it, and
// remembers it. A cell that does not lie wholly on the screen is left out.
void drawCell(int index, int overlay) {
    std::uint8_t cell = map.cells[index];
    onScreen.drawn.cells[index] = cell;
    onScreen.overlays[index] = static_cast<std::uint8_t>(overlay);
    int x = onScreen.board.x + kImageSide * (index % map.width);
    int y = onScreen.board.y + kImageSide * (index / map.width);
    if (pictureOnScreen(x, y)) drawCellPicture(x, y, cell, overlay);
}

// Draws the cell with index index when its byte or what stands on it differs from what
// was drawn.
void redrawIfChanged(int index, int cells) {
    if (index < 0 || index >= cells) return;
    int overlay = overlayAt(index);
    if (map.cells[index] != onScreen.drawn.cells[index] || overlay != onScreen.overlays[index])
        drawCell(index, overlay);
}

std::uint64_t word(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Draws the cells first to first + 7 whose bytes differ from those drawn, given
// difference, the bytes now and as drawn xored as words.
void redrawWord(int first, std::uint64_t difference) {
    constexpr bool little = std::endian::native == std::endian::little;
    while (difference != 0) {
        int byte = (little ? std::countr_zero(difference) : std::countl_zero(difference)) / 8;
        int index = first + byte;
        drawCell(index, overlayAt(index));
        difference &=
            little ? ~(std::uint64_t{0xFF} << 8 * byte) : ~(std::uint64_t{0xFF} << (56 - 8 * byte));
    }
}

// Draws the cells of the board whose byte differs from the one drawn, passing over 32
// equal bytes at a time.
void redrawChangedCells(int cells) {
    const std::uint8_t* now = map.cells.data();
    const std::uint8_t* drawn = onScreen.drawn.cells.data();
    auto difference = [&](int first) { return word(now + first) ^ word(drawn + first); };
    int first = 0;
    for (; first + 32 <= cells; first += 32) {
        std::uint64_t a = difference(first), b = difference(first + 8), c = difference(first + 16),
                      d = difference(first + 24);
        if ((a | b | c | d) == 0) continue;
        if (a != 0) redrawWord(first, a);
        if (b != 0) redrawWord(first + 8, b);
        if (c != 0) redrawWord(first + 16, c);
        if (d != 0) redrawWord(first + 24, d);
    }
    for (; first + 8 <= cells; first += 8) redrawWord(first, difference(first));
    for (; first < cells; ++first)
        if (now[first] != drawn[first]) drawCell(first, overlayAt(first));
}

void drawStatus() {
    Line line;
    formatStatus(line);
    FBDrawString(settings.off_x + 50, settings.end_y - kStatusTop, kStatusTextSize, line,
                 ColourWhite, ColourBrightBlue);
    onScreen.drawn.diamondsLeft = map.diamondsLeft;
}

// Clears the screen and draws every part of it. Out of line, as the other slow path:
// the test whether anything changed stays a few instructions.
[[gnu::noinline]] void repaint() {
    onScreen.shown = true;
    onScreen.background = settings.backgroundIndex;
    onScreen.safeArea = {settings.off_x, settings.off_y, settings.end_x, settings.end_y};
    onScreen.drawn = map;
    onScreen.board = boardRect();
    FBFillRect(0, 0, kScreenWidth, kScreenHeight, settings.backgroundIndex);
    FBFillRect(settings.off_x, settings.off_y, settings.end_x - settings.off_x, kHeaderHeight,
               ColourDarkBlue);
    HeaderText header = headerText();
    FBDrawString(header.x, settings.off_y, header.size, header.line, ColourWhite, ColourTv);
    FBFillRect(settings.off_x, settings.end_y - kFooterHeight, settings.end_x - settings.off_x,
               kFooterHeight, ColourBrightBlue);
    int cells = boardCells(map);
    for (int index = 0; index < cells; ++index) drawCell(index, overlayAt(index));
    drawStatus();
}

// What changed since the screen was drawn, when its layout did not.
struct Changes {
    bool bytes;   // the byte of a cell
    bool players; // the number of players, the current one or where one stands
    bool status;  // a number on the status line
};

// Draws the cells whose byte or player changed, and the status line when its text
// changed or cells under it may have been drawn.
[[gnu::noinline]] void redrawChanges(Changes changes) {
    int cells = boardCells(map);
    if (changes.bytes) redrawChangedCells(cells);
    if (changes.players) {
        // Only the first playerCount players are drawn, before and now.
        int players = std::max(map.playerCount, onScreen.drawn.playerCount);
        for (int k = 0; k < players && k < kMaxPlayers; ++k) {
            redrawIfChanged(onScreen.drawn.playerPos[k], cells);
            redrawIfChanged(map.playerPos[k], cells);
        }
        remember(kPlayers);
        remember(kPositions);
    }
    // The status line lies over board cells that reach into it, which may have changed.
    bool cellsUnderStatus = onScreen.board.y + onScreen.board.height > settings.end_y - kStatusTop;
    if (changes.status || (cellsUnderStatus && (changes.bytes || changes.players))) drawStatus();
}

} // namespace

void drawMap(int full) {
    if (full != 0 || layoutChanged()) {
        repaint();
        return;
    }
    Changes changes = {
        std::memcmp(map.cells.data(), onScreen.drawn.cells.data(), boardCells(map)) != 0,
        changed(kPlayers) || changed(kPositions),
        map.playerCount != onScreen.drawn.playerCount ||
            map.diamondsLeft != onScreen.drawn.diamondsLeft};
    if (changes.bytes || changes.players || changes.status) redrawChanges(changes);
}

void boardOverdrawn() {
    onScreen.shown = false;
}

void resetBoardView() {
    onScreen = OnScreen{};
}
