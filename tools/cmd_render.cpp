// tarvo-pack render: the playing screen of one map, drawn as the game draws it, as a PNG.
#include <cstdio>

#include "board/loader.h"
#include "commands.h"
#include "host/settings.h"
#include "hostlib.h"
#include "packfile.h"
#include "rules/play.h"
#include "screen/board_view.h"
#include "screen/palette.h"

const char* const kRenderHelp =
    "usage: tarvo-pack render PACK --map N -o FILE.png [--board-only] [--tv]\n"
    "\n"
    "Loads map N of PACK (0 for the first map chunk) as the game does and writes its\n"
    "playing screen, 720 x 576 pixels as the game draws it, to FILE.png: an 8-bit\n"
    "indexed PNG whose pixel values are the game's palette indices.\n"
    "\n"
    "  --board-only   write just the board, without the bars and the texts\n"
    "  --tv           leave the background as the TV picture (palette index 0, transparent\n"
    "                 in the PNG) instead of black\n"
    "\n"
    "PACK is a pack file or the word builtin.\n";

int runRender(const Args& args) {
    std::string pack, output;
    long number = -1;
    bool boardOnly = false, tv = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--map" && i + 1 < args.size()) {
            if (!parseMapNumber(args[++i], number)) return 1;
        } else if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i] == "--board-only") {
            boardOnly = true;
        } else if (args[i] == "--tv") {
            tv = true;
        } else if (pack.empty() && !args[i].empty() && args[i][0] != '-') {
            pack = args[i];
        } else {
            return fail("render: unexpected '%s' (see 'tarvo-pack render --help')",
                        args[i].c_str());
        }
    }
    if (pack.empty() || number < 0 || output.empty()) {
        return fail("render needs PACK, --map N and -o FILE.png (see 'tarvo-pack render --help')");
    }
    if (!usePack(pack)) return 1;
    int result = startMap(int(number));
    if (result == kLoadNoSuchMap) return fail("%s has no map %ld", pack.c_str(), number);
    if (result != kLoadOk) return fail("map %ld of %s does not load", number, pack.c_str());

    host::reset();
    loadPalette();
    settings.backgroundIndex = tv ? ColourTv : ColourBlack;
    resetBoardView();
    drawMap(1);
    BoardRect board = boardRect();
    host::Area area = boardOnly ? host::Area{board.x, board.y, board.width, board.height}
                                : host::Area{0, 0, host::kScreenWidth, host::kScreenHeight};
    std::string error;
    if (!host::writeScreenshot(output, error, area)) return fail("%s", error.c_str());
    return 0;
}
