// tarvo-pack sim: loads a map as the game does and prints the state dump.
#include <cstdio>
#include <cstdlib>

#include "board/loader.h"
#include "commands.h"
#include "dump.h"
#include "packfile.h"

const char* const kSimHelp =
    "usage: tarvo-pack sim PACK --map N [--trace]\n"
    "\n"
    "Makes PACK current as the game does, loads map N (0 for the first map chunk) and\n"
    "prints the state as one line of JSON. With --trace, one line after loading and one\n"
    "after every turn. PACK is a pack file or the word builtin.\n";

int runSim(const Args& args) {
    std::string pack;
    long number = -1;
    bool trace = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--map" && i + 1 < args.size()) {
            char* end = nullptr;
            number = std::strtol(args[++i].c_str(), &end, 10);
            if (*end != 0 || number < 0 || number > 255) {
                return fail("--map takes a number from 0 to 255, not '%s'", args[i].c_str());
            }
        } else if (args[i] == "--trace") {
            trace = true;
        } else if (pack.empty() && args[i][0] != '-') {
            pack = args[i];
        } else {
            return fail("sim: unexpected '%s' (see 'tarvo-pack sim --help')", args[i].c_str());
        }
    }
    if (pack.empty() || number < 0) return fail("sim needs PACK and --map N");
    if (!usePack(pack)) return 1;
    int result = loadMap(int(number));
    if (result == kLoadNoSuchMap) return fail("%s has no map %ld", pack.c_str(), number);
    if (result != kLoadOk) return fail("map %ld of %s does not load", number, pack.c_str());
    (void)trace; // one dump either way until turns are played
    std::printf("%s\n", stateDump(0).c_str());
    return 0;
}
