// Any bytes as the current pack: the scan and the loader stay inside them, and every
// map that loads keeps the record's invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "board/loader.h"
#include "board/mapstate.h"
#include "board/pack.h"

static void checkRecord() {
    int cellCount = map.width * map.height;
    if (cellCount < 1 || cellCount > kMaxCells || map.playerCount < 1 ||
        map.playerCount > kMaxPlayers) {
        std::abort();
    }
    for (auto pos : map.playerPos) {
        if (pos < -1 || pos >= cellCount) std::abort();
    }
    for (auto pos : map.targetPos) {
        if (pos < -1 || pos >= cellCount) std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    map = MapState{};
    data = bytes;
    dataSize = size;
    getGamefile_Info();
    for (int number = 0; number < 256; ++number) {
        if (loadMap(number) == kLoadOk) checkRecord();
    }
    return 0;
}
