// tarvo-pack render: the playing screen of one map, drawn as the game draws it, as a PNG.
#include <cctype>
#include <cstdio>

#include "board/loader.h"
#include "commands.h"
#include "host/settings.h"
#include "hostlib.h"
#include "options.h"
#include "packfile.h"
#include "packinput.h"
#include "rules/start.h"
#include "screen/board_view.h"
#include "screen/palette.h"

// The usage text for render; the 720 x 576 size it states is the full-screen area written below.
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
    "PACK is a pack file, the word builtin or a text pack (FILE.txt).\n";

// True when name ends in ".png", in any letter case.
static bool hasPngSuffix(const std::string& name) {
    // sizeof counts the terminating null, so length is 4.
    constexpr char kSuffix[] = ".png";
    constexpr std::size_t length = sizeof kSuffix - 1;
    // The name must be longer than the suffix, so a bare ".png" is refused.
    if (name.size() <= length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        // Each of the last four characters is lowercased before comparing, so "shot.PNG" and
        // "shot.Png" both match.
        if (std::tolower(static_cast<unsigned char>(name[name.size() - length + i])) != kSuffix[i])
            return false;
    }
    return true;
}

// Checks the options, loads the map as the game starts it, then draws it through the host library
// and writes the chosen area of the screen as a PNG.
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
    // --map only has to be present here; its value is checked by parseMapNumber, while -o must
    // have a non-empty value.
    if (parsed.positional.empty() || !parsed.has("--map") || parsed.value("-o").empty()) {
        return fail("render needs PACK, --map N and -o FILE.png (see 'tarvo-pack render --help')");
    }
    const std::string& pack = parsed.positional[0];
    std::string output = parsed.value("-o");
    long number = -1;
    if (!parseMapNumber(parsed.value("--map"), number)) return 1;
    bool boardOnly = parsed.has("--board-only"), tv = parsed.has("--tv");
    // The file name is checked before the pack is read, so a wrong suffix fails without any
    // loading.
    if (!hasPngSuffix(output)) {
        return fail("render writes a PNG: give -o a name ending in .png, not '%s'", output.c_str());
    }
    PackInput input;
    if (!readPackInput(pack, input)) return 1;
    MapState loaded = packRecord(input), undo{};
    RuleState rules{};
    // startMap works on the pack record, a throwaway undo record and fresh rules; any result but
    // kLoadOk is handed to mapFailure.
    if (startMap(loaded, undo, rules, input.bytes, int(number)) != kLoadOk)
        return mapFailure(pack, input.bytes, number);

    // The screen draws the game's record map through the host library, as the game
    // draws the map it plays.
    map = loaded;
    // The host is reset before the palette, the background setting and the board view are set up;
    // drawMap comes last, so it draws with all of them in place.
    host::reset();
    loadPalette();
    settings.backgroundIndex = tv ? ColourTv : ColourBlack;
    resetBoardView();
    drawMap(1);
    // The board rectangle is read after drawing and, with --board-only, crops the screenshot to
    // it.
    BoardRect board = boardRect();
    host::Area area = boardOnly ? host::Area{board.x, board.y, board.width, board.height}
                                : host::Area{0, 0, host::kScreenWidth, host::kScreenHeight};
    std::string error;
    // The host library puts its reason in error when writing fails.
    if (!host::writeScreenshot(output, error, area)) return fail("%s", error.c_str());
    return 0;
}
