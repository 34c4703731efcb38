// tarvo-pack verify: every stored solution of a pack replayed through the game's own turn.
#include <cstdio>
#include <set>

#include "board/loader.h"
#include "commands.h"
#include "moves.h"
#include "options.h"
#include "packinput.h"
#include "replay.h"
#include "text.h"

const char* const kVerifyHelp =
    "usage: tarvo-pack verify PACK|FILE.txt\n"
    "\n"
    "Replays every stored solution (the Solution: lines of a text pack) through the\n"
    "game's own turn and prints, map by map, 'solved in N turns' or how and where it\n"
    "failed: lost at turn N (a hole, a laser beam, diamonds left behind, HOME), or still\n"
    "running after the last move. Maps without a solution are listed as such; a pack\n"
    "file holds none. The exit status is the number of maps whose solution fails (1\n"
    "also when PACK cannot be read or compiled).\n";

namespace {

// "map 3 "Two Men"" once the map of pack has loaded, else "map 3".
std::string mapTitle(PackView pack, int number) {
    MapState board{};
    if (loadMap(board, pack, number) == kLoadOk)
        return "map " + std::to_string(number) + " \"" + terminalText(board.mapName) + "\"";
    return "map " + std::to_string(number);
}

} // namespace

int runVerify(const Args& args) {
    ParsedArgs parsed;
    // The only positional argument is PACK or FILE.txt; with none given, the command stops before
    // reading anything.
    if (!parseArgs("verify", args, {}, 1, parsed)) return 1;
    if (parsed.positional.empty())
        return fail("verify needs PACK or FILE.txt (see 'tarvo-pack verify --help')");
    PackInput input;
    if (!readPackInput(parsed.positional[0], input)) return 1;

    int failed = 0, solved = 0, without = 0;
    std::set<int> seen;
    for (const textpack::MapSource& source : mapsOf(input)) {
        // A chunk is played only if it has a number of 1 or more that no earlier chunk had. For
        // chunks numbered 3, 3 and 0, the second is titled "map 3 again" and the third "a map
        // chunk without a number".
        bool first = source.number >= 1 && seen.insert(source.number).second;
        std::string title = first                ? mapTitle(input.bytes, source.number)
                            : source.number >= 1 ? "map " + std::to_string(source.number) + " again"
                                                 : "a map chunk without a number";
        if (!first) {
            // The game finds a map by its number: the first chunk with it.
            std::printf("%s: never played (the game loads the first map of its number)\n",
                        title.c_str());
            // A repeated or unnumbered chunk that carries solutions counts as failed, since those
            // solutions are never played. One without solutions counts in no total.
            if (!source.solutions.empty()) ++failed;
            continue;
        }
        if (source.solutions.empty()) {
            std::printf("%s: no solution\n", title.c_str());
            ++without;
            continue;
        }
        bool allSolve = true;
        for (const textpack::Solution& solution : source.solutions) {
            std::vector<std::uint16_t> keys;
            keysOfMoves(solution.moves, keys);
            // The replay loads the map by its number from the whole input, which is why only the
            // first chunk of a number can be reached.
            Replay played = replay(input.bytes, source.number, keys);
            std::printf("%s: %s\n", title.c_str(), played.how.c_str());
            allSolve = allSolve && played.solved();
        }
        // A map counts as solved only when every one of its solutions solves; each solution is
        // still printed. One failure puts the whole map in failed.
        allSolve ? ++solved : ++failed;
    }
    std::printf("%d solved, %d failed, %d without a solution\n", solved, failed, without);
    // Exit statuses hold only 8 bits, so 300 failing maps exit with 255 instead of wrapping to 44.
    return failed > 255 ? 255 : failed;
}
