#include "packfile.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "board/pack.h"

bool usePack(const std::string& pack) {
    if (pack == "builtin") {
        selectBuiltinPack();
        getGamefile_Info();
        return true;
    }
    struct stat st {};
    if (stat(pack.c_str(), &st) != 0) {
        std::fprintf(stderr, "tarvo-pack: %s: no such file\n", pack.c_str());
        return false;
    }
    // The game reports the pack it reads on standard output; in the tools standard output
    // holds what the command prints, so the report goes to standard error.
    std::fflush(stdout);
    int out = dup(STDOUT_FILENO);
    if (out >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
    int read = readGamefile(pack.c_str());
    std::fflush(stdout);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        close(out);
    }
    if (read != 0) {
        std::fprintf(stderr,
                     "tarvo-pack: %s: not a usable pack (empty, over 32767 bytes, broken "
                     "chunks, unreadable, or a path over 79 characters)\n",
                     pack.c_str());
        return false;
    }
    return true;
}
