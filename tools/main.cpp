// tarvo-pack: the level designer's tool.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <vector>

#include "commands.h"
#include "host/report.h"

static const char* kUsage =
    "usage: tarvo-pack COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  info PACK [--json]                name, author and maps of a pack\n"
    "  export PACK -o FILE               write a pack's bytes to FILE\n"
    "  sim PACK --map N [--moves M] [--trace]\n"
    "                                    load map N and play a move string, printing\n"
    "                                    the state as JSON\n"
    "  render PACK --map N -o FILE.png [--board-only]\n"
    "                                    draw map N's playing screen (or board) as a PNG\n"
    "  compile FILE.txt -o PACK.map      compile a text pack into a pack\n"
    "  decompile PACK [-o FILE.txt]      write a pack as a text pack\n"
    "  check PACK                        what a level designer should look at, map by map\n"
    "  verify PACK                       replay the stored solutions of a text pack\n"
    "  solve PACK [--map N] [--optimal] [--write]\n"
    "                                    find a solution (the shortest with --optimal)\n"
    "  import LEVELS... [-o FILE.txt]    make Sokoban level files a text pack\n"
    "  generate --size WxH --boxes N -o OUT.txt [--features LIST] [--count C] [--seed S]\n"
    "                                    new maps, each proven solvable, with solutions\n"
    "\n"
    "PACK is a text pack (a name ending in .txt), a pack file or the word builtin.\n"
    "'tarvo-pack COMMAND --help' tells more.\n";

// A stream that takes every byte and keeps none; standard error, where it cannot be made.
static std::FILE* discardingStream() {
    cookie_io_functions_t io{};
    io.write = [](void*, const char*, std::size_t size) -> ssize_t { return ssize_t(size); };
    std::FILE* stream = fopencookie(nullptr, "w", io);
    return stream != nullptr ? stream : stderr;
}

int main(int argc, char** argv) {
    // Standard output holds the command's result alone, and standard error the tool's
    // own messages: the game's report lines about the packs it reads are not printed.
    reportStream = discardingStream();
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
