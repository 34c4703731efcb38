// tarvo-pack export: the built-in pack's bytes as a file, a designer's starting point.
#include <cstdio>

#include "board/builtin_pack.h"
#include "commands.h"

const char* const kExportHelp = "usage: tarvo-pack export builtin -o FILE\n"
                                "\n"
                                "Writes the bytes of the built-in pack to FILE.\n";

int runExport(const Args& args) {
    if (args.size() != 3 || args[0] != "builtin" || args[1] != "-o") {
        return fail("usage: tarvo-pack export builtin -o FILE");
    }
    const std::string& path = args[2];
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return fail("%s: cannot be written", path.c_str());
    bool ok = std::fwrite(inGamefile.data(), 1, inGamefile.size(), out) == inGamefile.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok) return fail("%s: write failed", path.c_str());
    return 0;
}
