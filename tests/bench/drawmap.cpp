// Measures drawMap(0), the redraw after every turn, on one map of the built-in pack:
//   valgrind --tool=callgrind --toggle-collect=measuredRedraw build/bench_drawmap [MAP [N]]
// counts the instructions of N partial redraws (default: map 9, one redraw).
#include <cstdio>
#include <cstdlib>

#include "board/loader.h"
#include "rules/play.h"
#include "board/pack.h"
#include "host/settings.h"
#include "hostlib.h"
#include "screen/board_view.h"
#include "screen/palette.h"

extern "C" __attribute__((noinline)) void measuredRedraw() {
    drawMap(0);
}

int main(int argc, char** argv) {
    int number = argc > 1 ? std::atoi(argv[1]) : 9;
    int redraws = argc > 2 ? std::atoi(argv[2]) : 1;
    selectBuiltinPack();
    getGamefile_Info();
    if (startMap(number) != kLoadOk) {
        std::fprintf(stderr, "bench_drawmap: the built-in pack has no map %d\n", number);
        return 1;
    }
    loadPalette();
    settings.backgroundIndex = ColourBlack;
    drawMap(1);
    for (int i = 0; i < redraws; ++i) measuredRedraw();
    return 0;
}
