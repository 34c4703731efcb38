// tarvo-pack render: the playing screen of one map, drawn as the game draws it, as a PNG.
#include <cstdio>

#include "board/loader.h"
#include "commands.h"
#include "host/settings.h"
#include "hostlib.h"
#include "options.h"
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
    ParsedArgs parsed;
    if (!parseArgs("render", args,
                   {{"--map", "a map number"},
                    {"-o", "a file name"},
                    {"--board-only", nullptr},
                    {"--tv", nullptr}},
                   1, parsed)) {
        return 1;
    }
    if (parsed.positional.empty() || !parsed.has("--map") || parsed.value("-o").empty()) {
        return fail("render needs PACK, --map N and -o FILE.png (see 'tarvo-pack render --help')");
    }
    const std::string& pack = parsed.positional[0];
    std::string output = parsed.value("-o");
    long number = -1;
    if (!parseMapNumber(parsed.value("--map"), number)) return 1;
    bool boardOnly = parsed.has("--board-only"), tv = parsed.has("--tv");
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
