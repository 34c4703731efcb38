// tarvo-pack export: the built-in pack's bytes as a file, a designer's starting point.
#include <cstdio>

#include "board/builtin_pack.h"
#include "commands.h"
#include "options.h"
#include "outfile.h"

const char* const kExportHelp = "usage: tarvo-pack export builtin -o FILE\n"
                                "\n"
                                "Writes the bytes of the built-in pack to FILE.\n";

int runExport(const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs("export", args, {{"-o", "a file name"}}, args.size(), parsed) ||
        parsed.positional.size() != 1 || parsed.positional[0] != "builtin" ||
        parsed.value("-o").empty()) {
        return fail("usage: tarvo-pack export builtin -o FILE");
    }
    const std::string path = parsed.value("-o");
    std::string error;
    if (!writeWholeFile(path, inGamefile.data(), inGamefile.size(), error))
        return fail("%s: cannot be written (%s)", path.c_str(), error.c_str());
    return 0;
}
