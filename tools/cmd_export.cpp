// tarvo-pack export: a pack's bytes as a file, as the game reads them: the built-in
// pack as a designer's starting point, a text pack compiled.
#include <cstdio>

#include "commands.h"
#include "options.h"
#include "outfile.h"
#include "packinput.h"

const char* const kExportHelp =
    "usage: tarvo-pack export PACK -o FILE\n"
    "\n"
    "Writes the bytes of PACK, as the game reads them, to FILE: the built-in pack's\n"
    "with the word builtin, a text pack (FILE.txt) compiled, a pack file as it is.\n"
    "FILE appears whole or not at all.\n";

int runExport(const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs("export", args, {{"-o", "a file name"}}, 1, parsed)) return 1;
    if (parsed.positional.empty() || parsed.value("-o").empty())
        return fail("export needs PACK and -o FILE (see 'tarvo-pack export --help')");
    PackInput input;
    if (!readPackInput(parsed.positional[0], input)) return 1;
    const std::string path = parsed.value("-o");
    std::string error;
    if (!writeWholeFile(path, input.bytes.data(), input.bytes.size(), error))
        return fail("%s: cannot be written (%s)", path.c_str(), error.c_str());
    return 0;
}
