// Any bytes as the current pack: the scan and the loader stay inside them, every map that
// loads keeps the record's invariants, and so does every turn played on it with keys
// taken from the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "board/loader.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "frame/host.h"
#include "frame/keyfilter.h"
#include "frame/keys.h"
#include "rules/turn.h"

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

static void checkRecord() {
    int cellCount = map.width * map.height;
    if (cellCount < 1 || cellCount > kMaxCells || map.playerCount < 1 ||
        map.playerCount > kMaxPlayers) {
        std::abort();
    }
    checkSlots(map.playerPos, cellCount);
    checkSlots(map.laserSwitchPos, cellCount);
    checkSlots(map.conveyorSwitchPos, cellCount);
    checkSlots(map.targetPos, cellCount);
    for (int j = 0; j < cellCount; ++j) {
        if ((map.cells[j] & kTileMask) >= kTileCount) std::abort(); // no tile 30 or 31 arises
    }
    // While the map runs, the active player is on the board.
    if (doexit == 0 && (map.activePlayer >= kMaxPlayers || map.playerPos[map.activePlayer] == -1)) {
        std::abort();
    }
}

// Plays turns with keys read from the end of bytes backwards, until the map ends or the
// input's turns are used up.
static void playTurns(const std::uint8_t* bytes, std::size_t size, std::size_t& turnsLeft) {
    doexit = 0;
    for (std::size_t i = 0; i < kTurnsPerMap && i < size && turnsLeft > 0; ++i, --turnsLeft) {
        rccode = kTurnKeys[bytes[size - 1 - i] % std::size(kTurnKeys)];
        Play();
        checkRecord();
        if (doexit != 0) return;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    map = MapState{};
    data = bytes;
    dataSize = size;
    getGamefile_Info();
    std::size_t turnsLeft = kTurnsPerInput;
    for (int number = 0; number < 256; ++number) {
        if (loadMap(number) != kLoadOk) continue;
        doexit = 0;
        checkRecord();
        playTurns(bytes, size, turnsLeft);
    }
    return 0;
}
