// tarvo-pack: the level designer's tool.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "host/report.h"

static const char* kUsage =
    "usage: tarvo-pack COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  info PACK [--json]                name, author and maps of a pack\n"
    "  export builtin -o FILE            write the built-in pack's bytes to FILE\n"
    "  sim PACK --map N [--moves M] [--trace]\n"
    "                                    load map N and play a move string, printing\n"
    "                                    the state as JSON\n"
    "  render PACK --map N -o FILE.png [--board-only]\n"
    "                                    draw map N's playing screen (or board) as a PNG\n"
    "  compile FILE.txt -o PACK.map      compile a text pack into a pack\n"
    "  decompile PACK [-o FILE.txt]      write a pack as a text pack\n"
    "  check PACK|FILE.txt               what a level designer should look at, map by map\n"
    "  verify PACK|FILE.txt              replay the stored solutions of a text pack\n"
    "  solve PACK|FILE.txt [--map N] [--optimal] [--write]\n"
    "                                    find a solution (the shortest with --optimal)\n"
    "\n"
    "PACK is a pack file or the word builtin; FILE.txt a text pack. 'tarvo-pack COMMAND\n"
    "--help' tells more.\n";

int main(int argc, char** argv) {
    // Standard output holds the command's result alone; the game's report lines about
    // the packs it reads go beside the messages.
    reportStream = stderr;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command& c : commands()) {
        if (command == c.name) {
            for (const std::string& a : args) {
                if (a == "--help" || a == "-h") {
                    std::fputs(c.help, stdout);
                    return 0;
                }
            }
            return c.run(args);
        }
    }
    std::fprintf(stderr, "tarvo-pack: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    return 1;
}
