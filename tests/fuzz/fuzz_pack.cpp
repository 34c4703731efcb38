// Any bytes as a pack file: read through the game's own file reader, which refuses what
// is no pack; otherwise the scan and the loader stay inside them, every map that loads
// keeps the record's invariants and is drawn (board and status line) into the
// framebuffer, and every turn played on it with keys taken from the same bytes keeps
// them too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "board/cells.h"
#include "board/loader.h"
#include "board/pack.h"
#include "frame/reset.h"
#include "host/keys.h"
#include "host/report.h"
#include "hostlib.h"
#include "rules/play.h"
#include "rules/start.h"
#include "rules/turn.h"
#include "screen/board_view.h"
#include "screen/palette.h"

// Turns played on each map that loads, and on all maps of one input together.
constexpr std::size_t kTurnsPerMap = 48;
constexpr std::size_t kTurnsPerInput = 144;

// The keys a turn may get. HOME only ends the map, so it is left out to let play go on.
constexpr std::uint16_t kTurnKeys[] = {KeyRight, KeyLeft, KeyUp,    KeyDown,  KeyNone,
                                       KeyHelp,  KeyOk,   KeyRed,   KeyGreen, KeyYellow,
                                       KeyBlue,  KeyNone, KeyRight, KeyUp,    Key0};

static void checkSlots(const auto& slots, int cellCount) {
    for (auto pos : slots) {
        if (pos < -1 || pos >= cellCount) std::abort();
    }
}

// One map played on explicit state.
struct Game {
    MapState board{};
    MapState undo{};
    RuleState rules{};
    Outcome outcome = kRunning;
};

static void checkRecord(const Game& game) {
    const MapState& board = game.board;
    int cellCount = boardCells(board);
    if (cellCount < 1 || board.playerCount < 1 || board.playerCount > kMaxPlayers) std::abort();
    checkSlots(board.playerPos, cellCount);
    checkSlots(board.laserSwitchPos, cellCount);
    checkSlots(board.conveyorSwitchPos, cellCount);
    checkSlots(board.targetPos, cellCount);
    for (int j = 0; j < cellCount; ++j) {
        if ((board.cells[j] & kTileMask) >= kTileCount) std::abort(); // no tile 30 or 31 arises
    }
    // While the map runs, the active player is on the board.
    if (game.outcome == kRunning &&
        (board.activePlayer >= kMaxPlayers || board.playerPos[board.activePlayer] == -1)) {
        std::abort();
    }
}

// Plays turns with keys read from the end of bytes backwards, until the map ends or the
// input's turns are used up.
static void playTurns(Game& game, const std::uint8_t* bytes, std::size_t size,
                      std::size_t& turnsLeft) {
    for (std::size_t i = 0; i < kTurnsPerMap && i < size && turnsLeft > 0; ++i, --turnsLeft) {
        std::uint16_t key = kTurnKeys[bytes[size - 1 - i] % std::size(kTurnKeys)];
        game.outcome = playTurn(game.board, game.undo, game.rules, key, currentPack());
        checkRecord(game);
        if (game.outcome != kRunning) return;
    }
}

// The pack file the bytes are written to, one for each fuzzing process.
static const std::string& packPath() {
    static const std::string path = "/tmp/tarvo-fuzz-" + std::to_string(getpid()) + ".map";
    return path;
}

static bool writePack(const std::uint8_t* bytes, std::size_t size) {
    std::FILE* file = std::fopen(packPath().c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Draws map number of the current pack as the game starts and shows it.
static void drawLoaded(int number) {
    if (startMap(number) != kLoadOk) std::abort(); // the loader's answer changed
    resetBoardView();
    drawMap(1);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // The screen and its palette are set up once: the font is loaded only then.
    static std::FILE* reports = [] {
        host::reset();
        host::useVirtualClock(true); // no drawing waits for real
        loadPalette();
        return std::fopen("/dev/null", "w");
    }();
    resetPlugin();
    reportStream = reports;
    if (!writePack(bytes, size)) std::abort();
    PackProblem problem;
    if (readGamefile(packPath().c_str(), &problem) != 0) {
        // Only what checkChunks or the size limit refuses is refused.
        if (problem.kind == PackProblem::kPackOk || problem.kind == PackProblem::kPathTooLong)
            std::abort();
        return 0;
    }
    std::size_t turnsLeft = kTurnsPerInput;
    for (int number = 0; number < 256; ++number) {
        Game game;
        if (startMap(game.board, game.undo, game.rules, currentPack(), number) != kLoadOk) continue;
        checkRecord(game);
        drawLoaded(number);
        playTurns(game, bytes, size, turnsLeft);
    }
    return 0;
}
